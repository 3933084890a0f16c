// The standard PDF fonts draw only the WinAnsi characters: ASCII, Latin-1 and a
// few more. Any other letter would come out as unrelated glyphs, so it is shown
// without its accent where it has one (ť as t) and as "?" otherwise.
const winAnsiExtras = new Set("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
const strokedLetters: Record<string, string> = { Ł: "L", ł: "l", Đ: "D", đ: "d", Ħ: "H", ħ: "h", ı: "i" };

const drawable = (char: string) => {
  const code = char.codePointAt(0) ?? 0;
  return (code >= 0x20 && code <= 0x7e) || (code >= 0xa0 && code <= 0xff) || winAnsiExtras.has(char);
};

function drawableForm(char: string): string {
  if (drawable(char)) return char;
  if (strokedLetters[char]) return strokedLetters[char];
  const base = [...char.normalize("NFD")].filter(drawable).join("");
  return base || "?";
}

export function toStandardFontText(text: string): string {
  return [...text.normalize("NFC")].map(drawableForm).join("");
}

/** Every text inside a document's inputs, made drawable; other values stay as they are. */
export function withStandardFontTexts<T>(value: T): T {
  if (typeof value === "string") return toStandardFontText(value) as T;
  if (Array.isArray(value)) return value.map(withStandardFontTexts) as T;
  if (value !== null && typeof value === "object") {
    return Object.fromEntries(Object.entries(value).map(([key, item]) => [key, withStandardFontTexts(item)])) as T;
  }
  return value;
}
