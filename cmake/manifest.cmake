# The maker's addresses: build settings shared by the host (manifest, content
# security policy, permission scopes) and the web build (links, update feed).
# The defaults are placeholders under reserved example domains.
include_guard(GLOBAL)
set(VELMORA_MAKER_HOST "velmora.example.com" CACHE STRING
  "Host name of the maker's web host: update feed, HTTP scope, connect-src")
set(VELMORA_MAKER_SITE "https://www.example.com" CACHE STRING "The maker's web site")
set(VELMORA_DONATION_PAGE "https://donate.example.org/velmora" CACHE STRING "The donation page")
set(VELMORA_AUTHOR_PAGE "https://code.example.net/velmora" CACHE STRING "The author's page on a code-hosting service")
set(VELMORA_IDENTIFIER "com.example.velmora" CACHE STRING "Reverse-domain application identifier")
