// The guide holds both languages; this script shows one at a time. The choice
// made with the button lives only as long as the page: it never touches the
// address or the stored settings, so a reload falls back to the query.
(function () {
  var lang = new URLSearchParams(window.location.search).get("lang") || "de";

  function applyLang() {
    document.body.className = "lang-" + lang;
    document.documentElement.lang = lang === "de" ? "de" : "en";
    document.getElementById("langBtn").textContent = lang === "de" ? "EN" : "DE";
    document.getElementById("topTitle").textContent = lang === "de" ? "Anleitung" : "User Guide";
  }

  function toggleLang() {
    lang = lang === "de" ? "en" : "de";
    applyLang();
  }

  function start() {
    applyLang();
    document.getElementById("langBtn").addEventListener("click", toggleLang);
  }

  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", start);
  } else {
    start();
  }
})();
