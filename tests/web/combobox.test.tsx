import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, test, vi } from "vitest";
import { Combobox, type ComboboxProps } from "@/components/ui/combobox";

// While `held` is set, an opened popover shows only when `show()` is called: a
// machine so busy that the list takes as long as the test likes to appear.
const slowList = vi.hoisted(() => ({ held: false, show: () => undefined as void }));
vi.mock("@/components/ui/popover", async (importOriginal) => {
  const real = await importOriginal<typeof import("@/components/ui/popover")>();
  const { useEffect, useState } = await import("react");
  function Popover({ open = false, ...props }: Parameters<typeof real.Popover>[0]) {
    const [released, setReleased] = useState(false);
    const holding = open && slowList.held && !released;
    useEffect(() => {
      if (holding) slowList.show = () => setReleased(true);
    }, [holding]);
    useEffect(() => {
      if (!open) setReleased(false);
    }, [open]);
    return <real.Popover open={open && !holding} {...props} />;
  }
  return { ...real, Popover };
});
afterEach(() => {
  slowList.held = false;
});

const classes = [
  { value: "b1", label: "Blankbogen" },
  { value: "b2", label: "Langbogen" },
  { value: "b3", label: "Compound" },
  { value: "b4", label: "Bogen" },
];

function setup(props: Partial<ComboboxProps> = {}) {
  const onChange = vi.fn();
  const user = userEvent.setup();
  render(<Combobox options={classes} onChange={onChange} placeholder="Klasse" {...props} />);
  const open = async () => {
    await user.click(screen.getByRole("combobox"));
    return screen.findByPlaceholderText("Klasse", { selector: "input" });
  };
  return { onChange, user, open };
}

const optionButton = (label: string) => screen.queryByRole("option", { name: label });
const createEntry = (text: string) => screen.queryByRole("option", { name: `"${text}"` });

describe("Combobox filtering and the create entry", () => {
  test("a label that is also part of other labels matches exactly: no create entry, and Enter chooses it", async () => {
    const onCreateNew = vi.fn();
    const { onChange, user, open } = setup({ onCreateNew });
    await user.type(await open(), "bogen");
    expect(optionButton("Blankbogen")).toBeInTheDocument();
    expect(optionButton("Langbogen")).toBeInTheDocument();
    expect(optionButton("Bogen")).toBeInTheDocument();
    expect(optionButton("Compound")).not.toBeInTheDocument();
    expect(createEntry("bogen")).not.toBeInTheDocument();
    await user.keyboard("{Enter}");
    expect(onChange).toHaveBeenCalledExactlyOnceWith("b4");
    expect(onCreateNew).not.toHaveBeenCalled();
  });

  // Clubs are free text and distinct by their exact bytes, so two may differ only in case.
  const clubs = ["SV Talheim", "sv tal", "SV Tal", "SV Tal 2"].map((club) => ({ value: club, label: club }));
  test.each([
    ["SV Tal", "SV Tal"],
    ["sv tal", "sv tal"],
    ["Sv Tal", "sv tal"],
    ["SV Talheim", "SV Talheim"],
    ["sv talh", "SV Talheim"],
  ])("with free text, Enter on %j among clubs that start alike chooses %j", async (typed, chosen) => {
    const { onChange, user, open } = setup({ options: clubs, freeText: true });
    await user.type(await open(), `${typed}{Enter}`);
    expect(onChange).toHaveBeenCalledExactlyOnceWith(chosen);
  });

  test("several partial matches without an exact one: Enter creates from the trimmed text", async () => {
    const onCreateNew = vi.fn().mockResolvedValue("b9");
    const { onChange, user, open } = setup({ onCreateNew });
    await user.type(await open(), " boge {Enter}");
    expect(onCreateNew).toHaveBeenCalledExactlyOnceWith("boge");
    expect(onChange).toHaveBeenCalledExactlyOnceWith("b9");
    expect(screen.queryByPlaceholderText("Klasse", { selector: "input" })).not.toBeInTheDocument();
  });

  test("with free text, one partial match is taken on Enter instead of the typed text", async () => {
    const { onChange, user, open } = setup({ freeText: true });
    await user.type(await open(), "comp{Enter}");
    expect(onChange).toHaveBeenCalledExactlyOnceWith("b3");
  });

  test("with free text, a label equal but for case offers no create entry", async () => {
    const { user, open } = setup({ freeText: true });
    await user.type(await open(), "LANGBOGEN");
    expect(createEntry("LANGBOGEN")).not.toBeInTheDocument();
    expect(optionButton("Langbogen")).toBeInTheDocument();
  });

  test("with free text, the create entry takes the trimmed typed text", async () => {
    const { onChange, user, open } = setup({ freeText: true });
    await user.type(await open(), "  SV Musterstadt ");
    await user.click(createEntry("SV Musterstadt")!);
    expect(onChange).toHaveBeenCalledExactlyOnceWith("SV Musterstadt");
  });

  test("blanks alone that match nothing show neither the create entry nor the empty message", async () => {
    const { user, open } = setup({ onCreateNew: vi.fn() });
    await user.type(await open(), "   ");
    expect(screen.queryByRole("option", { name: /^"/ })).not.toBeInTheDocument();
    expect(screen.getAllByText("--")).toHaveLength(1);
  });

  test("without a way to create, no match shows the empty message", async () => {
    const { user, open } = setup();
    await user.type(await open(), "xyz");
    expect(screen.getAllByText("--")).toHaveLength(2);
  });
});

describe("Combobox creation", () => {
  test("a second Enter while the creation runs starts no second creation", async () => {
    let finish: (value: string) => void = () => undefined;
    const onCreateNew = vi.fn(() => new Promise<string>((resolve) => (finish = resolve)));
    const { onChange, user, open } = setup({ onCreateNew });
    const search = await open();
    await user.type(search, "Recurve{Enter}{Enter}");
    expect(screen.getByRole("option", { name: "..." })).toHaveAttribute("aria-disabled", "true");
    finish("b7");
    await vi.waitFor(() => expect(onChange).toHaveBeenCalledWith("b7"));
    expect(onCreateNew).toHaveBeenCalledTimes(1);
  });

  // Between the creation's answer and the redraw that applies it, a second Enter still meets the old list.
  test("a second Enter right after the creation's answer, before the redraw, starts no second creation", async () => {
    let answer: (value: string) => void = () => undefined;
    const answered = new Promise<string>((resolve) => (answer = resolve));
    const onCreateNew = vi.fn(() => answered);
    const { onChange, user, open } = setup({ onCreateNew });
    const search = await open();
    await user.type(search, "Recurve{Enter}");
    const pressedAgain = answered.then(() => fireEvent.keyDown(search, { key: "Enter" }));
    answer("b7");
    await pressedAgain;
    await vi.waitFor(() => expect(onChange).toHaveBeenCalledExactlyOnceWith("b7"));
    expect(onCreateNew).toHaveBeenCalledTimes(1);
  });

  test("a rejected creation keeps the popover open with the text and can be tried again", async () => {
    const onCreateNew = vi.fn().mockRejectedValueOnce(new Error("UNIQUE constraint failed")).mockResolvedValueOnce("b8");
    const { onChange, user, open } = setup({ onCreateNew });
    const search = await open();
    await user.type(search, "Recurve{Enter}");
    await vi.waitFor(() => expect(createEntry("Recurve")).toHaveAttribute("aria-disabled", "false"));
    expect(search).toHaveValue("Recurve");
    expect(onChange).not.toHaveBeenCalled();
    await user.click(createEntry("Recurve")!);
    expect(onCreateNew).toHaveBeenCalledTimes(2);
    expect(onChange).toHaveBeenCalledExactlyOnceWith("b8");
  });
});

describe("Combobox keys in the open list", () => {
  // The list holds the none entry, the options that pass the filter and, where offered, the create entry.
  test.each([
    ["the arrows from the entry Enter would take", "bogen{ArrowUp}{Enter}", "b2"],
    ["the arrows on from there in the list", "bogen{ArrowUp}{ArrowUp}{ArrowDown}{Enter}", "b2"],
    ["Down at the end stays there", "bogen{ArrowDown}{ArrowDown}{Enter}", "b4"],
    ["Down with nothing named starts at the none entry", "{ArrowDown}{ArrowDown}{Enter}", "b1"],
    ["Up from the create entry", "boge{ArrowUp}{Enter}", "b4"],
    ["typing after the arrows names the entry anew", "{ArrowDown}{ArrowDown}comp{Enter}", "b3"],
  ])("%s: %j chooses %j", async (_, keys, chosen) => {
    const onCreateNew = vi.fn();
    const { onChange, user, open } = setup({ onCreateNew, value: "b2" });
    await user.type(await open(), keys);
    expect(onChange).toHaveBeenCalledExactlyOnceWith(chosen);
    expect(onCreateNew).not.toHaveBeenCalled();
  });

  test("the search field names the entry drawn highlighted, as it moves, and brings it into view", async () => {
    const scrolled = vi.spyOn(Element.prototype, "scrollIntoView");
    const { user, open } = setup({ value: "b2" });
    // A search text kept from the last opening names its entry as soon as the list shows.
    await user.type(await open(), "lang{Escape}");
    const search = await open();
    const active = () => document.getElementById(search.getAttribute("aria-activedescendant") ?? "")?.textContent ?? null;
    expect(search).toHaveAttribute("aria-controls", screen.getByRole("listbox").id);
    expect(active()).toBe("Langbogen");
    await user.clear(search);
    expect(active()).toBeNull();
    await user.type(search, "lang");
    expect(active()).toBe("Langbogen");
    scrolled.mockClear();
    await user.keyboard("{ArrowUp}");
    expect(active()).toBe("--");
    expect(scrolled.mock.contexts.map((entry) => (entry as Element).textContent)).toEqual(["--"]);
    scrolled.mockRestore();
  });

  test("Home and End move the cursor in the search text, not the highlight", async () => {
    const { onChange, user, open } = setup();
    const search = await open();
    await user.type(search, "bogen{Home}");
    expect([search.selectionStart, search.selectionEnd]).toEqual([0, 0]);
    await user.keyboard("{End}");
    expect([search.selectionStart, search.selectionEnd]).toEqual([5, 5]);
    await user.keyboard("{Enter}");
    expect(onChange).toHaveBeenCalledExactlyOnceWith("b4");
  });

  test("the arrows onto the none entry and Enter clear the value", async () => {
    const { onChange, user, open } = setup({ value: "b2" });
    await user.type(await open(), "lang{ArrowUp}{Enter}");
    expect(onChange).toHaveBeenCalledExactlyOnceWith(undefined);
  });

  test("Tab closes the list without choosing and goes on to the next field; the text stays for the next opening", async () => {
    const onChange = vi.fn();
    const user = userEvent.setup();
    render(
      <>
        <Combobox options={classes} onChange={onChange} placeholder="Klasse" freeText />
        <input aria-label="Weiter" />
      </>,
    );
    await user.click(screen.getByRole("combobox"));
    await user.type(await screen.findByPlaceholderText("Klasse", { selector: "input" }), "lang");
    await user.tab();
    expect(screen.getByRole("textbox", { name: "Weiter" })).toHaveFocus();
    await waitFor(() => expect(screen.queryByPlaceholderText("Klasse", { selector: "input" })).not.toBeInTheDocument());
    expect(onChange).not.toHaveBeenCalled();
    await user.click(screen.getAllByRole("combobox")[0]);
    expect(await screen.findByPlaceholderText("Klasse", { selector: "input" })).toHaveValue("lang");
  });
});

describe("Combobox trigger", () => {
  test("a value that matches no option shows the placeholder muted, with the clear cross", () => {
    setup({ value: "gone" });
    expect(screen.getByText("Klasse")).toHaveClass("text-muted-foreground");
    expect(screen.getByTestId("combobox-clear")).toBeInTheDocument();
  });

  test("the clear cross reports no value and leaves the popover closed", async () => {
    const { onChange, user } = setup({ value: "b2" });
    expect(screen.getByRole("combobox")).toHaveTextContent("Langbogen");
    await user.click(screen.getByTestId("combobox-clear"));
    expect(onChange).toHaveBeenCalledExactlyOnceWith(undefined);
    expect(screen.getByRole("combobox")).toHaveAttribute("aria-expanded", "false");
  });

  test("closing by Escape keeps the search text for the next opening, selected, so typing replaces it", async () => {
    const { onChange, user, open } = setup({ freeText: true });
    await user.type(await open(), "lang");
    await user.keyboard("{Escape}");
    const search = await open();
    expect(search).toHaveValue("lang");
    expect(optionButton("Compound")).not.toBeInTheDocument();
    await waitFor(() => expect(search).toHaveFocus());
    expect([search.selectionStart, search.selectionEnd]).toEqual([0, 4]);
    await user.keyboard("SV Nord{Enter}");
    expect(onChange).toHaveBeenCalledExactlyOnceWith("SV Nord");
  });
});

describe("Combobox keys typed before the list shows", () => {
  const countries = [
    { value: "c-ch", label: "Schweiz (CH)" },
    { value: "c-se", label: "Schweden (SE)" },
    { value: "c-de", label: "Deutschland (DE)" },
  ];
  const searchField = () => screen.queryByPlaceholderText("Klasse", { selector: "input" });

  // Each opens the select with a click and types at once, all before the list shows.
  test.each([
    ["a new club", { options: [], freeText: true }, "BC Passau{Enter}", "BC Passau"],
    ["a club among others", { options: classes, freeText: true }, "Compound{Enter}", "b3"],
    ["a country singled out", { options: countries, onCreateNew: vi.fn() }, "Schwei{Enter}", "c-ch"],
    ["a country that two begin with", { options: countries, onCreateNew: vi.fn().mockResolvedValue("c-neu") }, "Schw{Enter}", "c-neu"],
    ["a class after a typo", { options: classes }, "Lanx{Backspace}g{Enter}", "b2"],
  ] as const)("%s: %j reaches the search text in order, and Enter acts once the list shows", async (_, props, keys, chosen) => {
    const { onChange, user } = setup(props as Partial<ComboboxProps>);
    slowList.held = true;
    await user.click(screen.getByRole("combobox"));
    await user.keyboard(keys);
    expect(searchField()).not.toBeInTheDocument();
    expect(onChange).not.toHaveBeenCalled();
    act(() => slowList.show());
    await vi.waitFor(() => expect(onChange).toHaveBeenCalledExactlyOnceWith(chosen));
    expect(searchField()).not.toBeInTheDocument();
  });

  test("keys typed before the list shows without Enter wait in the search field, focused at their end", async () => {
    const { onChange, user } = setup({ options: countries, onCreateNew: vi.fn() });
    slowList.held = true;
    await user.click(screen.getByRole("combobox"));
    await user.keyboard("Sch");
    act(() => slowList.show());
    expect(searchField()).toHaveValue("Sch");
    expect(searchField()).toHaveFocus();
    expect(optionButton("Deutschland (DE)")).toBeInTheDocument();
    await user.keyboard("wed{Enter}");
    expect(onChange).toHaveBeenCalledExactlyOnceWith("c-se");
  });

  test("a kept search text is replaced by the first key typed before the list shows", async () => {
    const { onChange, user, open } = setup({ freeText: true });
    await user.type(await open(), "lang");
    await user.keyboard("{Escape}");
    slowList.held = true;
    await user.click(screen.getByRole("combobox"));
    await user.keyboard("SV Nord");
    act(() => slowList.show());
    expect(searchField()).toHaveValue("SV Nord");
    expect([searchField()!.selectionStart, searchField()!.selectionEnd]).toEqual([7, 7]);
    await user.keyboard(" 2{Enter}");
    expect(onChange).toHaveBeenCalledExactlyOnceWith("SV Nord 2");
  });

  test("a key typed on the focused, closed trigger opens the list with that key as its search text", async () => {
    const { onChange, user, open } = setup({ freeText: true });
    await user.type(await open(), "lang");
    await user.keyboard("{Escape}");
    // Straight back on the trigger, so the next key cannot fall on the page.
    expect(screen.getByRole("combobox")).toHaveFocus();
    await user.keyboard("b");
    expect(searchField()).toHaveValue("b");
    expect(searchField()).toHaveFocus();
    await user.keyboard("ogen{Enter}");
    expect(onChange).toHaveBeenCalledExactlyOnceWith("b4");
    expect(screen.getByRole("combobox")).toHaveFocus();
  });

  test("Enter and the blank on the closed trigger open the list with the kept text selected", async () => {
    const { user, open } = setup({ freeText: true });
    await user.type(await open(), "lang");
    await user.keyboard("{Escape}");
    for (const key of ["{Enter}", " "]) {
      await user.keyboard(key);
      expect(searchField()).toHaveFocus();
      expect([searchField()!.selectionStart, searchField()!.selectionEnd]).toEqual([0, 4]);
      await user.keyboard("{Escape}");
    }
  });
});
