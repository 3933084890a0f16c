// The import dialog on the real program with files written by other programs:
// a workbook from openpyxl and a Windows-1252 CSV are stored letter for letter
// (read back from the database), files that hold nothing to import say so, an
// import the database refuses says why in the program's words, and
// a workbook of 10,000 participants is read and stored while the page draws on,
// and hostile or damaged files are refused in the dialog's words or mended.
import assert from "node:assert/strict";
import { copyFile, mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { longestFrameGap, watchFrameGaps } from "../../bench/ui/page-probe.mjs";
import { treePssMiB } from "../../bench/ui/process-memory.mjs";
import {
  byText,
  createActiveTournament,
  demoTournament,
  holdWriteLock,
  origin,
  pageSteps,
  processesOf,
  run,
  screenshot,
  startApp,
  waitForBoot,
} from "./harness.mjs";

const fixtures = path.resolve(import.meta.dirname, "../fixtures/import");

describe("importing files written by other programs", () => {
  let app;
  let driver;
  let tournamentId;

  const { find, findVisible, click, dialogClosed, command } = pageSteps(() => driver);
  const participants = () => command("get_participants", { tournamentId });
  const byName = (list, lastName) => list.find((participant) => participant.last_name === lastName);

  // The file input is hidden behind its button; WebDriver hands it the path directly.
  async function pickFile(file) {
    const input = await find(By.css("[role=dialog] input[type=file]"));
    await driver.executeScript("arguments[0].classList.remove('hidden')", input);
    await input.sendKeys(file);
  }

  async function chooseFile(file) {
    await click(byText("Excel-Import", "button"));
    await findVisible(By.css("[role=dialog]"));
    await pickFile(file);
  }

  async function importFixture(name) {
    const file = path.join(app.folder, name);
    if (!name.startsWith("hostile")) await copyFile(path.join(fixtures, name), file);
    await chooseFile(file);
  }

  let largeFile;
  before(async () => {
    app = await startApp();
    largeFile = path.join(app.folder, "teilnehmer-10000.xlsx");
    await run("/usr/bin/python3", [path.join(fixtures, "make_large_import.py"), "10000", largeFile]);
    await mkdir(path.join(app.folder, "hostile"));
    await run("/usr/bin/python3", [path.join(fixtures, "make_hostile_files.py"), path.join(app.folder, "hostile")]);
    driver = app.driver;
    tournamentId = await createActiveTournament(driver, { ...demoTournament, name: "Turnier 🏹 Łódź" });
    // Stored with its emoji intact: the workbook's row of the same name is a duplicate only if both keep it.
    await command("import_participants", {
      tournamentId,
      participants: [
        { first_name: "Łukasz 🎯", last_name: "Wójcik", club: "", gender: "male", has_license: false, is_guest: false, is_active: true, is_paid: false },
      ],
    });
    await driver.get(`${origin}/participants`);
    await waitForBoot(driver);
  });
  after(async () => {
    await app?.quit();
  });

  test("an openpyxl workbook is stored with every character, and its known name is marked as a duplicate", async () => {
    await importFixture("participants-openpyxl.xlsx");
    await findVisible(byText("Importieren (4)", "button"));
    await findVisible(byText("1 Duplikate"));
    await findVisible(byText("Łucznicy Łódź 🏹", "td"));
    await screenshot(driver, "import-1-openpyxl-preview");
    await click(byText("Importieren (4)", "button"));
    await dialogClosed();
    await findVisible(byText("4 Teilnehmer erfolgreich importiert"));

    const stored = await participants();
    const texts = (lastName) => {
      // The name stored before the import has no country; the imported one has.
      const participant = stored.find((entry) => entry.last_name === lastName && entry.country_name !== null);
      return [participant.first_name, participant.club, participant.country_name, participant.country_abbreviation, participant.bow_class_name, participant.group_name, participant.is_paid];
    };
    assert.deepEqual(texts("Wójcik"), ["Łukasz 🎯", "Łucznicy Łódź 🏹", "Polska", "PL", "Langbogen 🏹", "Grüppchen ß", true]);
    assert.deepEqual(texts("Straße"), ["Zoé", "BSV Café", "Österreich", "AT", "Recurve", "05", true]);
    assert.deepEqual(texts("李"), ["小龍", "武館 🏹", "中国", "CN", "Compound", "7", false]);
    assert.deepEqual(texts("𠮷野"), ["𠮷乃", "𠮷野家 🎯", "日本", "JP", "Langbogen 🏹", null, false]);
    const bowClasses = await command("get_bow_classes", { tournamentId });
    assert.deepEqual(bowClasses.map((entry) => entry.name), ["Langbogen 🏹", "Recurve", "Compound"]);
    await findVisible(By.xpath(`//main//*[normalize-space(.)="Łucznicy Łódź 🏹"]`));
    await screenshot(driver, "import-2-openpyxl-stored");
  });

  test("a Windows-1252 CSV keeps each cell's text, however much it looks like a number, time or truth value", async () => {
    await importFixture("participants-windows-1252.csv");
    await findVisible(byText("Importieren (4)", "button"));
    await findVisible(byText("„Die Pfeile“", "td"));
    await screenshot(driver, "import-3-csv-preview");
    await click(byText("Importieren (4)", "button"));
    await dialogClosed();
    await findVisible(byText("4 Teilnehmer erfolgreich importiert"));

    const stored = await participants();
    const texts = (lastName) => {
      const participant = byName(stored, lastName);
      return [participant.first_name, participant.club, participant.group_name, participant.bow_class_name, participant.is_paid];
    };
    assert.deepEqual(texts("FALSE"), ["Renée", "12:30", "05", "Blankbogen", true]);
    assert.deepEqual(texts("Weiß"), ["Šárka", "SV € Süd", "1,5", "TRUE", false]);
    assert.deepEqual(texts("Œlmann"), ["Jürgen", "„Die Pfeile“", "00", "Blankbogen", true]);
    assert.deepEqual(texts("0"), ["Françoise", "1.2", "2026-03-01", "=1+1", true]);
  });

  async function importAll(name, count) {
    await importFixture(name);
    await findVisible(byText(`Importieren (${count})`, "button"));
    await screenshot(driver, `import-dates-${path.parse(name).name}`);
    await click(byText(`Importieren (${count})`, "button"));
    await dialogClosed();
    await findVisible(byText(`${count} Teilnehmer erfolgreich importiert`));
  }

  test("dates are stored as the file shows them on a German PC, a number outside a date's days as itself, a line break as one line feed", async () => {
    await importAll("participants-1904.xls", 2);
    await importAll("participants-regional-dates.xlsx", 2);
    await importAll("participants-line-breaks.csv", 2);
    const stored = await participants();
    const texts = (firstName, lastName) => {
      const participant = stored.find((entry) => entry.first_name === firstName && entry.last_name === lastName);
      return [participant.group_name, participant.club];
    };
    assert.deepEqual(texts("Anna", "Mac"), ["01.03.2026", "02.01.2021"]);
    assert.deepEqual(texts("Ben", "Mac"), ["01.03.2026 12:30", "01.01.1904"]);
    assert.deepEqual(texts("Anna", "Region"), ["14.02.2014", "14.02.2014 13:30"]);
    assert.deepEqual(texts("Ben", "Region"), ["-1", "2958466"]);
    assert.deepEqual(texts("Anna", "Berger"), [null, "SV Nord\nAbteilung 3D"]);
  });

  test("an import the database refuses, held by another program, says so in the program's words and keeps the rows", async () => {
    const before = (await participants()).length;
    await importFixture("participants-line-breaks.csv");
    await findVisible(byText("Importieren (2)", "button"));
    const release = await holdWriteLock(app.folder);
    try {
      await click(byText("Importieren (2)", "button"));
      await findVisible(
        byText("Fehler beim Import: Die Datenbank wird von einem anderen Programm benutzt (etwa einem zweiten Velmora), daher wurde nichts gespeichert. Schließe das andere Programm und versuche es erneut."),
      );
      await findVisible(byText("database is locked"));
      await screenshot(driver, "import-8-database-held");
    } finally {
      await release();
    }
    assert.equal(await (await find(byText("Importieren (2)", "button"))).isEnabled(), true);
    assert.equal((await participants()).length, before);
    await click(byText("Abbrechen", "button"));
    await dialogClosed();
  });

  test("an empty file, a picture and a damaged workbook import nothing and say why in the interface language", async () => {
    const before = (await participants()).length;
    const cases = [
      ["leer.csv", Buffer.alloc(0), "Die Datei enthält keine Datenzeilen"],
      ["foto.xlsx", Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0]), "Die Datei ist keine Tabelle (.xlsx, .xls oder .csv)"],
      [
        "kaputt.xlsx",
        Buffer.from([0x50, 0x4b, 0x03, 0x04, 0, 0, 0, 0]),
        "Die Datei lässt sich nicht als Tabelle lesen (.xlsx, .xls oder .csv): sie ist beschädigt oder unvollständig",
      ],
    ];
    for (const [name, bytes, detail] of cases) {
      const file = path.join(app.folder, name);
      await writeFile(file, bytes);
      await chooseFile(file);
      await findVisible(byText(detail));
      await findVisible(byText("Fehler beim Import"));
      await findVisible(By.xpath(`//*[@role="dialog"]//*[@data-slot="badge" and normalize-space(.)=${JSON.stringify(name)}]`));
      assert.equal(await (await find(byText("Importieren (0)", "button"))).isEnabled(), false);
      await screenshot(driver, `import-4-${path.parse(name).name}`);
      await click(byText("Abbrechen", "button"));
      await dialogClosed();
    }
    assert.equal((await participants()).length, before);

    // The empty file, filled in and chosen again in the same dialog, is read again.
    const mended = path.join(app.folder, "leer.csv");
    // Toasts of the cases above may still stand, or be leaving: only a new one counts.
    await driver.executeScript("document.querySelectorAll('li[data-sonner-toast]').forEach((toast) => toast.setAttribute('data-seen', ''))");
    await chooseFile(mended);
    await findVisible(By.xpath('//li[@data-sonner-toast][not(@data-seen)]//*[normalize-space(.)="Die Datei enthält keine Datenzeilen"]'));
    await writeFile(mended, "Vorname;Nachname\nNeu;Gefüllt\n");
    await pickFile(mended);
    await findVisible(byText("Gefüllt", "td"));
    await findVisible(byText("Importieren (1)", "button"));
    await click(byText("Abbrechen", "button"));
    await dialogClosed();
    assert.equal(await driver.executeScript("return document.body.textContent.includes('Error:')"), false);
  });

  // The program and its WebKit processes, in MiB, sampled until `done` settles.
  async function peakMemory(done) {
    const [pid] = await processesOf(app.exe);
    let peak = treePssMiB(pid);
    let finished = false;
    const settled = done.finally(() => (finished = true));
    while (!finished) {
      peak = Math.max(peak, treePssMiB(pid));
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
    await settled;
    return peak;
  }

  test("hostile and damaged files are refused in the dialog's words while the page draws and memory stays put", async (t) => {
    const before = (await participants()).length;
    const refusal = (reason) => `Die Datei lässt sich nicht als Tabelle lesen (.xlsx, .xls oder .csv): ${reason}`;
    const cases = [
      ["zip-bombe.xlsx", refusal("entpackt ist sie größer als 64 MB")],
      ["riesenzelle.xlsx", refusal("eine ihrer Zellen hat mehr als 32.767 Zeichen")],
      ["loses-anfuehrungszeichen.csv", refusal("eine ihrer Zellen hat mehr als 32.767 Zeichen")],
      ["beschaedigt.xls", refusal("sie ist beschädigt oder unvollständig")],
    ];
    const [pid] = await processesOf(app.exe);
    const usual = treePssMiB(pid);
    for (const [name, detail] of cases) {
      await driver.executeScript("document.querySelectorAll('li[data-sonner-toast]').forEach((toast) => toast.setAttribute('data-seen', ''))");
      await click(byText("Excel-Import", "button"));
      await findVisible(By.css("[role=dialog]"));
      await watchFrameGaps(driver);
      const chosen = Date.now();
      await pickFile(path.join(app.folder, "hostile", name));
      const peak = await peakMemory(findVisible(By.xpath(`//li[@data-sonner-toast][not(@data-seen)]//*[normalize-space(.)=${JSON.stringify(detail)}]`)));
      t.diagnostic(`${name}: refused after ${Date.now() - chosen} ms, longest time without a frame ${Math.round(await longestFrameGap(driver, chosen))} ms, memory ${Math.round(usual)} → ${Math.round(peak)} MiB`);
      assert.ok(peak - usual < 1024, `${name} took the program from ${usual} to ${peak} MiB`);
      await screenshot(driver, `import-7-${path.parse(name).name}`);
      await click(byText("Abbrechen", "button"));
      await dialogClosed();
    }
    assert.equal((await participants()).length, before);
  });

  // The program's memory once it has fallen below `level` MiB, sampled every
  // half second for up to three minutes: a slow machine only waits longer.
  async function memoryFallenBelow(pid, level) {
    const longest = Date.now() + 180_000;
    let now = treePssMiB(pid);
    while (now >= level && Date.now() < longest) {
      await new Promise((resolve) => setTimeout(resolve, 500));
      now = treePssMiB(pid);
    }
    return now;
  }

  // Each table holds 2 to 5,000 times what the sheet uses, just under the bound of what a package unpacks to
  // or of the file's size. What the reader took goes back once the dialog has closed.
  test("workbooks whose shared strings, styles or sheets are far more than the first sheet uses are read and stored while memory stays put", async (t) => {
    const [pid] = await processesOf(app.exe);
    // From the page's memory with nothing free kept, whatever the tests before left.
    await driver.executeScript("window.velmoraReleaseFreeMemory()");
    await new Promise((resolve) => setTimeout(resolve, 3000));
    for (const name of ["viele-texte.xlsx", "viele-formate.xlsx", "viele-blaetter.xlsx", "viele-texte.xls"]) {
      const usual = treePssMiB(pid);
      const peak = await peakMemory(importAll(path.join("hostile", name), 2));
      const closed = Date.now();
      const atClose = treePssMiB(pid);
      await new Promise((resolve) => setTimeout(resolve, 5000));
      const later = treePssMiB(pid);
      const fallen = await memoryFallenBelow(pid, usual + 128);
      t.diagnostic(
        `${name}: memory ${Math.round(usual)} → ${Math.round(peak)} MiB; after the dialog closed ${Math.round(atClose)} MiB, ` +
          `${Math.round(later)} MiB 5 s later, ${Math.round(fallen)} MiB after ${Math.round((Date.now() - closed) / 1000)} s`,
      );
      assert.ok(peak - usual < 768, `${name} took the program from ${usual} to ${peak} MiB`);
      assert.ok(fallen < usual + 128, `${name} left the program at ${fallen} MiB, from ${usual} MiB before it was read`);
    }
  });

  // The bound of cells, each a short text, as shared strings and written inline: read to the
  // preview of their 49,999 rows, and the dialog closed there.
  test("workbooks of 1.5 million cells are read to their preview while memory stays put", async (t) => {
    const [pid] = await processesOf(app.exe);
    await driver.executeScript("window.velmoraReleaseFreeMemory()");
    await new Promise((resolve) => setTimeout(resolve, 3000));
    for (const name of ["viele-zellen.xlsx", "viele-zellen-inline.xlsx"]) {
      const usual = treePssMiB(pid);
      const chosen = Date.now();
      const peak = await peakMemory(
        (async () => {
          await chooseFile(path.join(app.folder, "hostile", name));
          await findVisible(byText("Importieren (49999)", "button"));
        })(),
      );
      const read = Date.now() - chosen;
      await screenshot(driver, `import-9-${path.parse(name).name}`);
      await click(byText("Abbrechen", "button"));
      await dialogClosed();
      const closed = Date.now();
      const fallen = await memoryFallenBelow(pid, usual + 128);
      t.diagnostic(
        `${name}: read in ${read} ms, memory ${Math.round(usual)} → ${Math.round(peak)} MiB; ` +
          `${Math.round(fallen)} MiB ${Math.round((Date.now() - closed) / 1000)} s after the dialog closed`,
      );
      assert.ok(peak - usual < 768, `${name} took the program from ${usual} to ${peak} MiB`);
      assert.ok(fallen < usual + 128, `${name} left the program at ${fallen} MiB, from ${usual} MiB before it was read`);
    }
  });

  test("a sheet claiming the whole grid, half a character, a merged CSV and LibreOffice's dates are read and stored", async () => {
    await importAll(path.join("hostile", "ganzes-blatt.xlsx"), 2);
    await importAll(path.join("hostile", "halbes-zeichen.xlsx"), 2);
    await importAll(path.join("hostile", "zusammengefuegt.csv"), 2);
    await importAll(path.join("hostile", "libreoffice-daten.xlsx"), 1);
    const stored = await participants();
    const has = (first, last) => stored.some((entry) => entry.first_name === first && entry.last_name === last);
    assert.ok(has("An\uFFFDna", "Berger") && has("Ben", "Huber"));
    assert.ok(has("Jürgen", "Müller") && has("José", "Weiß"));
    const dated = stored.find((entry) => entry.last_name === "Datum");
    assert.deepEqual([dated.group_name, dated.club], ["15.05.27", "15.05.2027"]);
  });

  test("closing the dialog while a file is read ends the read without a message", async () => {
    await click(byText("Excel-Import", "button"));
    await findVisible(By.css("[role=dialog]"));
    await driver.executeScript("document.querySelectorAll('li[data-sonner-toast]').forEach((toast) => toast.setAttribute('data-seen', ''))");
    await pickFile(largeFile);
    await findVisible(byText("Datei wird gelesen..."));
    await click(byText("Abbrechen", "button"));
    await dialogClosed();
    // Long enough for the worker's end to have come back, had it been shown.
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const shown = await driver.executeScript("return [...document.querySelectorAll('li[data-sonner-toast]:not([data-seen])')].map((toast) => toast.textContent)");
    assert.deepEqual(shown, []);
    await screenshot(driver, "import-8-closed-while-read");
  });

  // The longest frame gaps are reported, not asserted: how long a busy machine
  // leaves the page without a frame is the benchmark's to measure.
  test("a workbook of 10,000 participants is read and stored while the page goes on drawing", async (t) => {
    const file = largeFile;
    const before = (await participants()).length;
    await click(byText("Excel-Import", "button"));
    await findVisible(By.css("[role=dialog]"));
    await watchFrameGaps(driver);
    const chosen = Date.now();
    await pickFile(file);
    await findVisible(byText("Importieren (10000)", "button"));
    const read = Date.now();
    const readingGap = await longestFrameGap(driver, chosen);
    await findVisible(byText("Vorname 4", "td"));
    await screenshot(driver, "import-5-large-preview");

    await watchFrameGaps(driver);
    await click(byText("Importieren (10000)", "button"));
    await findVisible(byText("10000 Teilnehmer erfolgreich importiert"));
    const importingGap = await longestFrameGap(driver, read);
    // The page reads and draws its list again right after the message, and that may be counted in.
    t.diagnostic(`read in ${read - chosen} ms, longest time without a frame ${Math.round(readingGap)} ms while reading, ${Math.round(importingGap)} ms while importing`);
    // The list read again, in pieces from its worker.
    const listed = before + 10000;
    await findVisible(byText(`${listed} von ${listed} Einträge`, "p"));
    await screenshot(driver, "import-6-large-stored");

    const stored = await participants();
    assert.equal(stored.length, before + 10000);
    const last = stored.find((participant) => participant.last_name === "Nachname 9999");
    assert.deepEqual(
      [last.first_name, last.club, last.gender, last.country_abbreviation, last.bow_class_name, last.age_class_name, last.group_name, last.has_license, last.is_guest, last.is_paid],
      ["Vorname 9999", "Verein 39", "female", "PL", "Langbogen", "Allgemein", "Gruppe 24", false, false, true],
    );
  });
});
