import i18next from "i18next";
import { initReactI18next } from "react-i18next";
import { de } from "./de";
import { en } from "./en";

export const languages = ["de", "en"] as const;
export type Language = (typeof languages)[number];

export function isLanguage(value: unknown): value is Language {
  return languages.includes(value as Language);
}

// Both tables are built in and the start language is fixed: nothing is detected or
// fetched, so the first screen is German until the stored language is applied.
void i18next.use(initReactI18next).init({
  resources: { de: { translation: de }, en: { translation: en } },
  lng: "de",
  fallbackLng: "de",
  initAsync: false,
  // React draws every text as plain text, so escaping here would show entities.
  interpolation: { escapeValue: false },
});

// A screen reader speaks the page in the language its root names.
const nameDocumentLanguage = (language: string) => {
  if (typeof document !== "undefined") document.documentElement.lang = language;
};
nameDocumentLanguage(i18next.language);
i18next.on("languageChanged", nameDocumentLanguage);

export const i18n = i18next;

export function currentLanguage(): Language {
  return i18next.language === "en" ? "en" : "de";
}
