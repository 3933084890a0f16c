import { Search } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import type { Participant } from "@/api/types";
import { Badge } from "@/components/ui/badge";
import { matchParticipants } from "@/shell/participant-list/search-entries";
import {
  loadSearchListOnFirstUse,
  reloadSearchList,
  retryFailedSearchList,
  useSearchList,
} from "@/shell/stores/search-list";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { ChosenParticipantDialog, useParticipantChoice } from "./chosen-participant-dialog";
import { ParticipantLines, ParticipantScore } from "./participant-lines";

const RESULTS_ID = "search-results";

/** The page header's quick search: finds participants of the active tournament and opens one in the dialog. */
export function ParticipantSearch() {
  const { t } = useTranslation();
  const activeTournament = useTournamentStore((state) => state.activeTournament);
  const { entries, reading } = useSearchList();
  const [query, setQuery] = useState("");
  const [listOpen, setListOpen] = useState(false);
  const choice = useParticipantChoice();
  const box = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);

  useEffect(() => retryFailedSearchList(), []);

  useEffect(() => {
    const shortcut = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) || event.key !== "k") return;
      event.preventDefault();
      loadSearchListOnFirstUse();
      input.current?.focus();
    };
    const pressOutside = (event: MouseEvent) => {
      if (!box.current?.contains(event.target as Node)) setListOpen(false);
    };
    document.addEventListener("keydown", shortcut);
    document.addEventListener("mousedown", pressOutside);
    return () => {
      document.removeEventListener("keydown", shortcut);
      document.removeEventListener("mousedown", pressOutside);
    };
  }, []);

  const matches = useMemo(() => matchParticipants(entries, query), [entries, query]);
  const listShown = listOpen && query !== "";

  const choose = (participant: Participant) => {
    choice.choose(participant);
    setListOpen(false);
    setQuery("");
  };

  return (
    <div ref={box} className="relative w-72 min-w-0">
      <Search className="pointer-events-none absolute left-2.5 top-1/2 size-4 -translate-y-1/2 text-muted-foreground" />
      <input
        ref={input}
        type="search"
        name="zorvik-search"
        role="combobox"
        aria-expanded={listShown}
        aria-controls={RESULTS_ID}
        aria-autocomplete="list"
        aria-busy={reading}
        aria-label={t("participant.search")}
        autoComplete="off"
        placeholder={`${t("common.search")} (Ctrl+K)`}
        value={query}
        onChange={(event) => {
          setQuery(event.target.value);
          setListOpen(event.target.value !== "");
        }}
        onFocus={() => {
          loadSearchListOnFirstUse();
          if (query !== "") setListOpen(true);
        }}
        className="flex h-9 w-full rounded-md border border-input bg-transparent py-1 pl-8 pr-3 text-sm shadow-sm transition-colors placeholder:text-muted-foreground focus-visible:outline-none focus-visible:ring-1 focus-visible:ring-ring"
      />
      {listShown && (
        <div
          id={RESULTS_ID}
          role="listbox"
          aria-label={t("participant.search")}
          className="absolute left-0 top-full z-50 mt-1 max-h-80 w-full overflow-y-auto rounded-md border bg-popover p-1 text-popover-foreground shadow-md"
        >
          {matches.length === 0 ? (
            <p role="status" className="py-3 text-center text-sm text-muted-foreground">
              {t("participant.noResults")}
            </p>
          ) : (
            matches.map((participant) => (
              <div
                key={participant.id}
                role="option"
                aria-selected={false}
                className="flex cursor-pointer items-center gap-2 rounded-sm px-2 py-1.5 text-sm hover:bg-accent hover:text-accent-foreground"
                onMouseDown={(event) => {
                  // Chosen on the press, before the box would lose the focus.
                  event.preventDefault();
                  choose(participant);
                }}
              >
                <ParticipantLines participant={participant} />
                {participant.bow_class_name && (
                  <Badge variant="secondary" className="shrink-0 px-1.5 text-[10px]">
                    {participant.bow_class_name}
                  </Badge>
                )}
                <ParticipantScore participant={participant} />
              </div>
            ))
          )}
        </div>
      )}
      {activeTournament && <ChosenParticipantDialog choice={choice} tournament={activeTournament} onSuccess={reloadSearchList} />}
    </div>
  );
}
