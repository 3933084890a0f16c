import type { Language } from "@/shell/i18n";
import { sheetCells } from "./sheet-cells";
import type { SpreadsheetLibrary } from "./spreadsheet-file";

type Sheet = ReturnType<SpreadsheetLibrary["read"]>["Sheets"][string];

/** What a workbook's date cells depend on besides their number format. */
export interface DateSetting {
  // Day 0 is 1 January 1904 instead of 31 December 1899 (older Excel for Mac).
  date1904: boolean;
  // The interface's language, whose PC the regional date formats are shown as.
  language: Language;
}

// The reader's formatter takes a "." of a date format for the start of a
// fraction of a second, and fails on "DD.MM.YYYY"; spreadsheet programs show it
// as the character itself unless it follows the seconds. A "/" of a date format
// stands for the PC's date separator: a German LibreOffice saves its default
// dates as "dd/mm/yy" and shows them as 15.05.27, and so does a German Excel.
// The "/" of AM/PM and A/P is no separator.
const bareSeparators = /"[^"]*"|\\.|am\/pm|a\/p|[sS]\.0|[./]/gi;
function withShownSeparators(format: string, dateSeparator: string): string {
  return format.replace(bareSeparators, (match) => (match === "." ? "\\." : match === "/" ? `\\${dateSeparator}` : match));
}

// Excel's short date and its date and time follow the PC's regional setting;
// the reader gives them, and the East Asian formats that fall back to them, as
// these US forms. The long date and the time of the setting carry the system
// locales F800 and F400.
const regionalShortDate = "m/d/yy";
const regionalDateTime = "m/d/yy h:mm";
const systemLongDate = /^\[\$-F800\]/i;
const systemTime = /^\[\$-F400\]/i;

interface RegionalForms {
  // What a "/" of a date format shows.
  dateSeparator: string;
  shortDate: string;
  dateTime: string;
  // Where the US forms that the file stores are not what the PC shows.
  longDate?: Intl.DateTimeFormat;
  time?: string;
}

// A German PC shows the day first; the English interface shows dates as the
// program stores them.
const regionalForms: Record<Language, RegionalForms> = {
  de: {
    dateSeparator: ".",
    shortDate: "dd\\.mm\\.yyyy",
    dateTime: "dd\\.mm\\.yyyy hh:mm",
    longDate: new Intl.DateTimeFormat("de-DE", { dateStyle: "full", timeZone: "UTC" }),
    time: "hh:mm:ss",
  },
  en: { dateSeparator: "-", shortDate: "yyyy-mm-dd", dateTime: "yyyy-mm-dd hh:mm" },
};

// Day numbers before day 0 or after 31 December 9999, which Excel shows as "####".
const lastDay1900 = 2958465;
const daysFrom1900To1904 = 1462;
function outOfRange(value: number, date1904: boolean): boolean {
  return value < 0 || Math.floor(value) + (date1904 ? daysFrom1900To1904 : 0) > lastDay1900;
}

function shownText(library: SpreadsheetLibrary, format: string, value: number, setting: DateSetting): string {
  const forms = regionalForms[setting.language === "en" ? "en" : "de"];
  const options = { date1904: setting.date1904 };
  const shown = (shownFormat: string) => library.SSF.format(shownFormat, value, options);
  const builtIn = format.toLowerCase();
  if (builtIn === regionalShortDate) return shown(forms.shortDate);
  if (builtIn === regionalDateTime) return shown(forms.dateTime);
  if (forms.longDate && systemLongDate.test(format)) {
    const day = library.SSF.parse_date_code(value, options);
    return forms.longDate.format(new Date(Date.UTC(day.y, day.m - 1, day.d)));
  }
  if (forms.time && systemTime.test(format)) return shown(forms.time);
  return shown(withShownSeparators(format, forms.dateSeparator));
}

function textOf(library: SpreadsheetLibrary, format: string, value: number, setting: DateSetting): string {
  if (outOfRange(value, setting.date1904)) return "";
  try {
    return shownText(library, format, value, setting);
  } catch {
    return "";
  }
}

/**
 * What a number cell of that format shows: where the format is a date or a
 * time, the text the spreadsheet program shows for the day count; a number
 * the program cannot show as a date keeps its value, as does a cell whose
 * format the formatter cannot show, so no cell drops out of the import.
 */
export function shownNumber(library: SpreadsheetLibrary, format: string | undefined, value: number, setting: DateSetting): string | number {
  if (format === undefined || !library.SSF.is_date(format)) return value;
  const text = textOf(library, format, value, setting);
  return text === "" ? value : text;
}

/** Turns the sheet's date and time cells, which hold day counts, into the text `shownNumber` gives. */
export function showDates(library: SpreadsheetLibrary, sheet: Sheet, setting: DateSetting) {
  for (const { row, c, cell } of sheetCells(sheet)) {
    if (cell.t !== "n" || typeof cell.z !== "string") continue;
    const shown = shownNumber(library, cell.z, cell.v as number, setting);
    if (typeof shown === "string") row[c] = { t: "s", v: shown };
  }
}
