import { Check, ChevronDown, Plus, X } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent, type MouseEvent } from "react";
import { Command, CommandItem, CommandList, commandSearchClassNames } from "./command";
import {
  comboboxList,
  createEntry,
  firstMove,
  isMovingKey,
  noneEntry,
  optionEntry,
  type ComboboxOption,
} from "./combobox-list";
import { mergeClassNames } from "./merge-class-names";
import { Popover, PopoverContent, PopoverTrigger } from "./popover";
import { selectTriggerClassNames } from "./select";

export type { ComboboxOption } from "./combobox-list";

export type ComboboxProps = {
  options: ComboboxOption[];
  value?: string | null;
  onChange: (value: string | undefined) => void;
  placeholder?: string;
  /** The typed text itself may become the value. */
  freeText?: boolean;
  /** Creates an entry from the typed text and yields its value, or nothing. */
  onCreateNew?: (text: string) => Promise<string | undefined | null>;
  className?: string;
  disabled?: boolean;
  id?: string;
};

// A key that stands for one character (letters, digits, signs, the blank); no shortcut.
const typedCharacter = (event: KeyboardEvent) =>
  !event.ctrlKey && !event.metaKey && !event.altKey && !event.nativeEvent.isComposing && [...event.key].length === 1
    ? event.key
    : null;

export function Combobox({
  options,
  value,
  onChange,
  placeholder = "...",
  freeText = false,
  onCreateNew,
  className,
  disabled,
  id,
}: ComboboxProps) {
  const [open, setOpenState] = useState(false);
  const [search, setSearchText] = useState("");
  const [creating, setCreating] = useState(false);
  // Whether the arrow keys moved the highlight since the search text last
  // changed, and the entry it stands on since: the command list's own choice
  // counts only from then on.
  const [moved, setMoved] = useState(false);
  const [highlight, setHighlight] = useState("");
  // The state flag redraws the entry; the ref stops a second Enter before that
  // redraw. It is let go only once a redraw without a running creation is on
  // screen: right after the answer, a key still meets the old list and text.
  const creatingRef = useRef(false);
  const triggerRef = useRef<HTMLButtonElement>(null);
  const contentRef = useRef<HTMLDivElement>(null);
  const searchRef = useRef<HTMLInputElement>(null);
  // Until the list shows, the trigger keeps the focus and takes the typed keys
  // into the search text, so none is lost however long the list takes to show.
  const listShown = useRef(false);
  // An Enter typed before the list showed, to act on the list once it does.
  const enterWaiting = useRef(false);
  // A search text kept from the last opening stands selected until a key is typed: that key replaces it.
  const keptSelected = useRef(false);
  // The entry last brought into view.
  const shownHighlight = useRef<string | undefined>(undefined);

  useEffect(() => {
    if (!creating) creatingRef.current = false;
  });

  // The search field names the entry drawn highlighted, which the command list's
  // own choice is not until the arrows move it, and brings it into view. The
  // entries' ids are the command list's, known once they are drawn.
  const nameHighlight = () => {
    const field = searchRef.current;
    if (!field) return;
    const list = contentRef.current?.querySelector("[cmdk-list]");
    const highlighted = list?.querySelector<HTMLElement>('[data-highlighted="true"]');
    if (list) field.setAttribute("aria-controls", list.id);
    if (highlighted) field.setAttribute("aria-activedescendant", highlighted.id);
    else field.removeAttribute("aria-activedescendant");
    // Only a highlight that moved is brought into view: the wheel may have scrolled the list since.
    if (highlighted && highlighted.id !== shownHighlight.current) highlighted.scrollIntoView({ block: "nearest" });
    shownHighlight.current = highlighted?.id;
  };
  // The list is drawn in a later pass than the field's first one: it is named again once it shows.
  useLayoutEffect(nameHighlight);

  const hasValue = value !== undefined && value !== null && value !== "";
  const chosenLabel = !hasValue ? undefined : freeText ? value : options.find((option) => option.value === value)?.label;

  const { filtered, trimmed, showCreate, showEmpty, enterEntry, entries } = comboboxList(
    options,
    search,
    freeText || onCreateNew !== undefined,
  );

  const setSearch = (edit: (text: string) => string) => {
    setMoved(false);
    setSearchText(edit);
  };

  const setOpen = (next: boolean) => {
    listShown.current = false;
    enterWaiting.current = false;
    setMoved(false);
    if (next) {
      keptSelected.current = search !== "";
    } else if (contentRef.current?.contains(document.activeElement)) {
      // Back on the trigger at once: a key typed right after the list closes
      // must not meet the body while the list goes away.
      triggerRef.current?.focus();
    }
    setOpenState(next);
  };

  const finish = (next: string | undefined) => {
    onChange(next);
    setSearch(() => "");
    setOpen(false);
  };

  const create = async () => {
    if (trimmed === "" || creatingRef.current) return;
    if (freeText) {
      finish(trimmed);
      return;
    }
    if (!onCreateNew) return;
    creatingRef.current = true;
    setCreating(true);
    try {
      const created = await onCreateNew(trimmed);
      if (created !== undefined && created !== null) onChange(created);
      setSearch(() => "");
      setOpen(false);
    } catch {
      // The caller's onCreateNew reports its own failure; the typed text stays for another try.
    } finally {
      setCreating(false);
    }
  };

  const pressEnter = () => {
    if (creatingRef.current) return;
    if (enterEntry === createEntry) void create();
    else if (enterEntry !== "") finish(filtered.find((option) => optionEntry(option.value) === enterEntry)?.value);
  };
  // A waiting Enter runs once the list shows, with the text typed up to then.
  const latestEnter = useRef(pressEnter);
  latestEnter.current = pressEnter;

  const showList = (event: Event) => {
    event.preventDefault();
    listShown.current = true;
    const field = searchRef.current;
    if (field) {
      field.focus();
      if (keptSelected.current) field.select();
      else field.setSelectionRange(field.value.length, field.value.length);
    }
    keptSelected.current = false;
    nameHighlight();
    if (enterWaiting.current) {
      enterWaiting.current = false;
      latestEnter.current();
    }
  };

  const typeIntoSearch = (edit: (text: string) => string) => {
    const replace = keptSelected.current;
    keptSelected.current = false;
    setSearch((text) => edit(replace ? "" : text));
  };

  const onTriggerKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    const character = typedCharacter(event);
    if (!open) {
      // Enter and the blank open the list as the button's own click does.
      if (character === null || character === " ") return;
      event.preventDefault();
      setSearch(() => character);
      setOpen(true);
      keptSelected.current = false;
      return;
    }
    if (event.key === "Enter") {
      if (listShown.current) pressEnter();
      else enterWaiting.current = true;
    } else if (event.key === "Backspace") {
      typeIntoSearch((text) => text.slice(0, -1));
    } else if (character !== null) {
      typeIntoSearch((text) => text + character);
    } else {
      return;
    }
    // Not the button's click, which would close the list.
    event.preventDefault();
    if (listShown.current) searchRef.current?.focus();
  };

  // Runs before the command list's own keys. Enter takes the highlighted entry
  // once the arrow keys moved it, else the one the search text names; Tab
  // leaves the list from its trigger, so the focus goes on to the next field.
  const onListKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (isMovingKey(event.key)) {
      if (moved) return;
      event.preventDefault();
      setHighlight(firstMove(entries, enterEntry, event.key));
      setMoved(true);
    } else if (event.key === "Enter" && (!moved || creatingRef.current)) {
      event.preventDefault();
      pressEnter();
    } else if (event.key === "Tab") {
      setOpen(false);
    }
  };

  // Until the arrow keys move it, the highlight stands on the entry Enter takes.
  const isHighlighted = (entry: string) => entry === (moved ? highlight : enterEntry);

  const clear = (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    onChange(undefined);
    setSearch(() => "");
  };

  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <button
          type="button"
          ref={triggerRef}
          role="combobox"
          aria-expanded={open}
          id={id}
          disabled={disabled}
          className={mergeClassNames(selectTriggerClassNames, "font-normal", className)}
          onKeyDown={onTriggerKeyDown}
        >
          <span className={mergeClassNames("min-w-0 flex-1 truncate text-left", chosenLabel === undefined && "text-muted-foreground")}>
            {chosenLabel ?? placeholder}
          </span>
          {/* The icons sit straight in the trigger: its select look clamps every span child to one line as a vertical box. */}
          {hasValue && (
            <X
              aria-hidden="true"
              data-testid="combobox-clear"
              className="ml-2 size-3.5 shrink-0 opacity-50 hover:opacity-100"
              onClick={clear}
            />
          )}
          <ChevronDown className={mergeClassNames("size-4 shrink-0 opacity-50", hasValue ? "ml-1" : "ml-2")} />
        </button>
      </PopoverTrigger>
      <PopoverContent
        align="start"
        className="w-(--radix-popover-trigger-width) p-0"
        aria-label={placeholder}
        ref={contentRef}
        onOpenAutoFocus={showList}
        // The focus went back to the trigger as the list closed, or to where the pointer pressed.
        onCloseAutoFocus={(event) => event.preventDefault()}
        // Inside a modal dialog the page's scroll lock would swallow the list's wheel events.
        onWheel={(event) => event.stopPropagation()}
        onTouchMove={(event) => event.stopPropagation()}
      >
        {/* The filter is the list's own (a part of the label, in the order given), not the command list's ranking. */}
        <Command
          shouldFilter={false}
          disablePointerSelection
          vimBindings={false}
          label={placeholder}
          value={moved ? highlight : ""}
          // The list's own first choice, made as it opens or as the text changes,
          // is not taken: it would only draw every entry once more.
          onValueChange={(entry) => {
            if (moved) setHighlight(entry);
          }}
          onKeyDown={onListKeyDown}
        >
          <div className="p-2">
            {/* Home and End move the cursor in the text, not the highlight. */}
            <input
              ref={searchRef}
              type="text"
              role="combobox"
              aria-expanded
              aria-autocomplete="list"
              aria-label={placeholder}
              autoComplete="off"
              spellCheck={false}
              className={commandSearchClassNames}
              value={search}
              placeholder={placeholder}
              onChange={(event) => setSearch(() => event.target.value)}
              onKeyDown={(event) => {
                if (event.key === "Home" || event.key === "End") event.stopPropagation();
              }}
            />
          </div>
          <CommandList label={placeholder} className="p-1 pt-0">
            <CommandItem
              value={noneEntry}
              data-highlighted={isHighlighted(noneEntry)}
              className={mergeClassNames("text-muted-foreground", !hasValue && "font-medium")}
              onSelect={() => finish(undefined)}
            >
              --
              {!hasValue && <Check className="size-4" />}
            </CommandItem>
            {filtered.map((option) => {
              const entry = optionEntry(option.value);
              return (
                <CommandItem
                  key={option.value}
                  value={entry}
                  data-highlighted={isHighlighted(entry)}
                  className={option.value === value ? "bg-accent" : undefined}
                  onSelect={() => finish(option.value)}
                >
                  <span className="truncate">{option.label}</span>
                  {option.value === value && <Check className="size-4 shrink-0" />}
                </CommandItem>
              );
            })}
            {showCreate && (
              <CommandItem
                value={createEntry}
                disabled={creating}
                data-highlighted={isHighlighted(createEntry)}
                className="justify-start gap-2 font-medium text-primary"
                onSelect={() => void create()}
              >
                <Plus className="size-4 shrink-0" />
                <span className="truncate">{creating ? "..." : `"${trimmed}"`}</span>
              </CommandItem>
            )}
          </CommandList>
          {showEmpty && <p className="py-3 text-center text-sm text-muted-foreground">--</p>}
        </Command>
      </PopoverContent>
    </Popover>
  );
}
