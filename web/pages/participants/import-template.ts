import type { Language } from "@/shell/i18n";
import { loadSpreadsheetLibrary, saveWorkbook, type Workbook } from "./spreadsheet-file";

interface TemplateTexts {
  fileName: string;
  sheetNames: [string, string];
  headers: string[];
  samples: string[][];
  title: string;
  columnHeadings: string[];
  // Column, required, description, example values: one row per template column.
  columnRows: string[][];
  notesHeading: string;
  notes: string[];
}

const german: TemplateTexts = {
  fileName: "Teilnehmer_Vorlage.xlsx",
  sheetNames: ["Teilnehmer", "Anleitung"],
  headers: ["Vorname", "Nachname", "Verein", "Geschlecht", "Land", "Abkürzung", "Bogenklasse", "Altersklasse", "Gruppe", "Lizenz", "Gast", "Bezahlt"],
  samples: [
    ["Max", "Mustermann", "BSV Beispielstadt", "M", "Österreich", "AT", "Recurve", "Allgemein", "Gruppe A", "Ja", "", "Ja"],
    ["Erika", "Musterfrau", "SV Musterdorf", "W", "Deutschland", "DE", "Compound", "Junioren", "", "Ja", "", "Ja"],
    ["Hans", "Platzhalter", "Bogenclub Irgendwo", "M", "Schweiz", "CH", "Blankbogen", "Senioren", "Gruppe B", "", "Ja", ""],
  ],
  title: "Anleitung zum Ausfüllen der Import-Vorlage",
  columnHeadings: ["Spalte", "Pflicht", "Beschreibung", "Beispielwerte"],
  columnRows: [
    ["Vorname", "Ja", "Vorname des Teilnehmers", "Max"],
    ["Nachname", "Ja", "Nachname des Teilnehmers", "Mustermann"],
    ["Verein", "Nein", "Vereinsname", "BSV Beispielstadt"],
    ["Geschlecht", "Nein", "M = Männlich, W = Weiblich, D = Divers (leer = unbekannt)", "M / W / D"],
    ["Land", "Nein", "Ländername (wird automatisch angelegt falls neu)", "Österreich"],
    ["Abkürzung", "Nein", "Länder-Kürzel (2-3 Buchstaben)", "AT"],
    ["Bogenklasse", "Nein", "Bogenklasse (wird automatisch angelegt falls neu)", "Recurve, Compound, Blankbogen"],
    ["Altersklasse", "Nein", "Altersklasse (wird automatisch angelegt falls neu)", "Allgemein, Jugend, Senioren"],
    ["Gruppe", "Nein", "Gruppenname (optional)", "Gruppe A"],
    ["Lizenz", "Nein", "Ja/1/X = hat Lizenz, leer/Nein = keine", "Ja"],
    ["Gast", "Nein", "Ja/1/X = Gastteilnehmer, leer/Nein = regulär", ""],
    ["Bezahlt", "Nein", "Ja/1/X/bezahlt = hat bezahlt, leer/Nein/nicht bezahlt = unbezahlt", "Ja"],
  ],
  notesHeading: "Hinweise:",
  notes: [
    "- Die erste Zeile (Spaltenüberschriften) darf NICHT gelöscht werden",
    "- Beispielzeilen auf Tab 1 vor dem Import löschen oder durch echte Daten ersetzen",
    "- Zeilen ohne Vor- und Nachname werden übersprungen",
    "- Englische Spaltennamen (FirstName, LastName, Club, Gender etc.) werden auch erkannt",
    "- Neue Länder, Bogenklassen und Altersklassen werden beim Import automatisch angelegt",
    "- Geschlecht: Leere oder unbekannte Angaben werden als unbekannt übernommen",
    "- Punkte werden nicht über den Import gesetzt – nutze dafür das Zorvik",
  ],
};

const english: TemplateTexts = {
  fileName: "Participants_Template.xlsx",
  sheetNames: ["Participants", "Instructions"],
  headers: ["FirstName", "LastName", "Club", "Gender", "Country", "Abbreviation", "BowClass", "AgeClass", "Group", "License", "Guest", "Paid"],
  samples: [
    ["John", "Doe", "Example Archers", "M", "Austria", "AT", "Recurve", "General", "Group A", "Yes", "", "Yes"],
    ["Jane", "Doe", "Sample Bow Club", "F", "Germany", "DE", "Compound", "Juniors", "", "Yes", "", "Yes"],
    ["Peter", "Placeholder", "Demo Archery Club", "M", "Switzerland", "CH", "Barebow", "Seniors", "Group B", "", "Yes", ""],
  ],
  title: "Instructions for filling the import template",
  columnHeadings: ["Column", "Required", "Description", "Example values"],
  columnRows: [
    ["FirstName", "Yes", "Participant's first name", "John"],
    ["LastName", "Yes", "Participant's last name", "Doe"],
    ["Club", "No", "Club name", "Example Archers"],
    ["Gender", "No", "M = Male, F = Female, D = Diverse (empty = unknown)", "M / F / D"],
    ["Country", "No", "Country name (auto-created if new)", "Austria"],
    ["Abbreviation", "No", "Country code (2-3 letters)", "AT"],
    ["BowClass", "No", "Bow class (auto-created if new)", "Recurve, Compound, Barebow"],
    ["AgeClass", "No", "Age class (auto-created if new)", "General, Youth, Seniors"],
    ["Group", "No", "Group name (optional)", "Group A"],
    ["License", "No", "Yes/1/X = licensed, empty/No = no license", "Yes"],
    ["Guest", "No", "Yes/1/X = guest participant, empty/No = regular", ""],
    ["Paid", "No", "Yes/1/X/paid = has paid, empty/No/not paid = unpaid", "Yes"],
  ],
  notesHeading: "Notes:",
  notes: [
    "- The first row (column headers) must NOT be deleted",
    "- Delete or replace example rows on tab 1 before importing",
    "- Rows without first and last name will be skipped",
    "- German column names (Vorname, Nachname, Verein, Geschlecht etc.) are also supported",
    "- New countries, bow classes and age classes are auto-created during import",
    "- Gender: Empty or unrecognised values are imported as unknown",
    "- Scores are not set via import – use the Zorvik for that",
  ],
};

const templateTexts: Record<Language, TemplateTexts> = { de: german, en: english };

async function buildImportTemplate(language: Language): Promise<Workbook> {
  const texts = templateTexts[language];
  const { utils } = await loadSpreadsheetLibrary();
  const participants = utils.aoa_to_sheet([texts.headers, ...texts.samples]);
  participants["!cols"] = texts.headers.map(() => ({ wch: 16 }));
  const instructions = utils.aoa_to_sheet([
    [texts.title],
    [],
    texts.columnHeadings,
    ...texts.columnRows,
    [],
    [texts.notesHeading],
    ...texts.notes.map((note) => [note]),
  ]);
  instructions["!cols"] = [20, 10, 55, 30].map((wch) => ({ wch }));
  const workbook = utils.book_new();
  utils.book_append_sheet(workbook, participants, texts.sheetNames[0]);
  utils.book_append_sheet(workbook, instructions, texts.sheetNames[1]);
  return workbook;
}

/** Saves the template in the interface's language; false when the user cancelled. */
export function downloadImportTemplate(language: Language, dialogTitle: string): Promise<boolean> {
  return saveWorkbook(dialogTitle, templateTexts[language].fileName, () => buildImportTemplate(language));
}
