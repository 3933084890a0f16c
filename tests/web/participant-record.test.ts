import { afterEach, describe, expect, test, vi } from "vitest";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));
vi.mock("sonner", () => ({ toast: { success: vi.fn(), error: vi.fn() } }));

import type { Participant } from "@/api/types";
import {
  newParticipantValues,
  participantFormData,
  participantFormSchema,
  participantFormValues,
} from "@/components/participant-dialog/participant-form-schema";
import { formAsRead, freshRecord, storeParticipant } from "@/components/participant-dialog/participant-record";
import { i18n } from "@/shell/i18n";
import { answerCommands, callsOf, commandNames, participant } from "./participant-fixture";

afterEach(async () => {
  await i18n.changeLanguage("de");
});

// Every field the form holds set to a value that a careless conversion would change.
const filled = participant({
  first_name: " Anna",
  last_name: "Berger-Łukasz ",
  club: "",
  country_id: "c-1",
  bow_class_id: "b-1",
  age_class_id: "a-1",
  group_name: "3",
  gender: "female",
  has_license: true,
  is_guest: true,
  is_active: false,
  is_paid: true,
  paid_date: "2026-03-07",
  paid_amount: 12.5,
  email: "anna@example.org",
  phone: "+43 660 1234567",
  notes: "first line\nsecond line",
  count_20s_r1: 3,
  count_18s_r1: 1,
  count_20s_r2: 0,
  count_18s_r2: 7,
  score_total: 412,
});

// What the program stores as the same value: an absent text is the empty one.
const asStored = (value: unknown) => (value === null || value === undefined ? "" : value);

const refused = (id: string) => `Participant changed since it was read: ${id}`;

describe("the form as read, which a save names as what it typed over", () => {
  // A value changed on the way would make the program refuse every save of the
  // record, or take a field left alone for one typed over.
  test.each([
    { language: "de", fields: "every field filled", record: filled },
    { language: "en", fields: "every field filled", record: filled },
    { language: "de", fields: "nothing optional stored", record: participant() },
    // An import may store more decimals than the field lets one type.
    { language: "de", fields: "an amount of three decimals", record: participant({ paid_amount: -1234.567 }) },
  ])("holds each field as stored ($language, $fields)", async ({ language, record }) => {
    await i18n.changeLanguage(language);
    const read = formAsRead(record);
    expect(Object.keys(read).length).toBeGreaterThan(0);
    for (const [key, value] of Object.entries(read)) {
      expect([key, asStored(value)]).toEqual([key, asStored(record[key as keyof Participant])]);
    }
  });

  test.each(["de", "en"])("an amount of more than cents stored before saves as read (%s)", async (language) => {
    await i18n.changeLanguage(language);
    const parsed = participantFormSchema.safeParse(participantFormValues(participant({ paid_amount: -1234.567 })));
    expect(parsed.success).toBe(true);
    expect(participantFormData(parsed.data!).paid_amount).toBe(-1234.567);
  });

  test("names every field the form shows, so a field typed over is never taken as left alone", () => {
    const read = formAsRead(filled);
    expect(Object.keys(read).sort()).toEqual(Object.keys(participantFormValues(filled)).sort());
  });
});

describe("what a save sends for what the fields hold", () => {
  // The inputs hand over texts, numbers included.
  const typed = (fields: Record<string, unknown>) => ({ ...newParticipantValues, first_name: "A", last_name: "B", ...fields });
  const always = {
    first_name: "A",
    last_name: "B",
    club: "",
    gender: "male",
    has_license: false,
    is_guest: false,
    is_active: true,
    is_paid: false,
    paid_amount: 0,
    count_20s_r1: 0,
    count_18s_r1: 0,
    count_20s_r2: 0,
    count_18s_r2: 0,
    score_total: 0,
  };

  test.each([
    { fields: "nothing but the names: no optional key", input: typed({}), sent: always },
    {
      fields: "counts emptied, zero and filled; the amount cleared",
      input: typed({ count_20s_r1: "", count_18s_r1: "0", count_20s_r2: "12", count_18s_r2: "9999", paid_amount: "" }),
      sent: { ...always, count_20s_r2: 12, count_18s_r2: 9999 },
    },
    {
      fields: "a paid guest with every optional text",
      input: typed({
        is_guest: true,
        is_paid: true,
        paid_date: " 7.3.2026 ",
        paid_amount: "12.5",
        country_id: "c-1",
        bow_class_id: "b-1",
        age_class_id: "a-1",
        group_name: "3",
        email: "a@example.org",
        phone: "1",
        notes: " ",
      }),
      sent: {
        ...always,
        is_guest: true,
        is_paid: true,
        paid_amount: 12.5,
        country_id: "c-1",
        bow_class_id: "b-1",
        age_class_id: "a-1",
        group_name: "3",
        email: "a@example.org",
        phone: "1",
        notes: " ",
        paid_date: "2026-03-07",
      },
    },
    ...[
      { amount: "12,50", sent: 12.5 },
      { amount: " 1234.5 ", sent: 1234.5 },
      { amount: "-3,", sent: -3 },
      { amount: ",05", sent: 0.05 },
      // After the language's own decimal sign every digit counts, as an amount stored with more shows.
      { amount: "12,345", sent: 12.345 },
    ].map(({ amount, sent }) => ({
      fields: `the amount typed as ${amount}`,
      input: typed({ paid_amount: amount }),
      sent: { ...always, paid_amount: sent },
    })),
    {
      fields: "choices cleared to none",
      input: typed({ country_id: undefined, group_name: undefined, paid_date: undefined, club: undefined }),
      sent: always,
    },
  ])("$fields", ({ input, sent }) => {
    expect(participantFormData(participantFormSchema.parse(input))).toStrictEqual(sent);
  });

  test.each([
    { fields: "no gender, no first name", input: typed({ gender: "", first_name: "" }), refused: ["first_name", "gender"] },
    { fields: "a count below 0 and one that is no number", input: typed({ count_20s_r1: "-1", score_total: "x" }), refused: ["count_20s_r1", "score_total"] },
    { fields: "a day not in the calendar", input: typed({ paid_date: "29.2.2026" }), refused: ["paid_date"] },
    // A thousand or a little more than one: no guess is stored.
    ...["1.234", "1.234,50", "12 €", "1e3", ",", "-"].map((amount) => ({
      fields: `the amount typed as ${amount}`,
      input: typed({ paid_amount: amount }),
      refused: ["paid_amount"],
    })),
  ])("refused: $fields", ({ input, refused }) => {
    const parsed = participantFormSchema.safeParse(input);
    expect(parsed.success).toBe(false);
    expect(parsed.error?.issues.map(({ path }) => path.join(".")).sort()).toEqual(refused);
  });
});

describe("storing the form", () => {
  const values = participantFormValues(filled);

  test("a new participant is created once, in its tournament, with the form's values", async () => {
    answerCommands({ create_participant: () => participant({ id: "p-9" }) });
    expect(await storeParticipant({ tournamentId: "t-1" }, values)).toEqual({ kind: "created" });
    expect(commandNames()).toEqual(["create_participant"]);
    expect(callsOf("create_participant")).toEqual([{ tournamentId: "t-1", data: formAsRead(filled) }]);
  });

  test("an edit is sent once with the form as it was read", async () => {
    const read = formAsRead(participant());
    answerCommands({ update_participant: () => filled });
    expect(await storeParticipant({ id: "p-1", read }, values)).toEqual({ kind: "updated" });
    expect(commandNames()).toEqual(["update_participant"]);
    expect(callsOf("update_participant")).toEqual([{ id: "p-1", data: formAsRead(filled), read }]);
  });

  test("an edit refused for a change made elsewhere answers with the record as stored now, and is not sent again", async () => {
    const storedNow = participant({ club: "SV Tal" });
    answerCommands({
      update_participant: ({ id }) => {
        throw refused(String(id));
      },
      get_participant: () => storedNow,
    });
    const outcome = await storeParticipant({ id: "p-1", read: formAsRead(participant()) }, values);
    expect(outcome).toEqual({ kind: "changedElsewhere", stored: storedNow });
    expect(commandNames()).toEqual(["update_participant", "get_participant"]);
  });

  // Taken for a refusal or a success, the typed values would be lost without a word.
  test("any other failure of an edit is passed on as it came", async () => {
    answerCommands({
      update_participant: () => {
        throw "database is locked";
      },
    });
    await expect(storeParticipant({ id: "p-1", read: formAsRead(filled) }, values)).rejects.toBe("database is locked");
    expect(commandNames()).toEqual(["update_participant"]);
  });
});

describe("the record an edit starts from", () => {
  test("is read anew, and is the one given when the read fails", async () => {
    const given = participant({ club: "as listed" });
    answerCommands({ get_participant: () => participant({ club: "as stored" }) });
    expect((await freshRecord(given)).club).toBe("as stored");
    answerCommands({
      get_participant: () => {
        throw "database is locked";
      },
    });
    expect(await freshRecord(given)).toBe(given);
  });
});
