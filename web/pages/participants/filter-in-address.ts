import { useState } from "react";
import { useSearchParams } from "react-router";
import { participantFilterKeys, type ParticipantFilterKey } from "./participant-filters";

// The chosen filter stands in the address, so a link (the dashboard's cards) or a
// reload opens the page on it; showing everyone leaves the address without it.
const filterParameter = "filter";

/** The filter the address names; anything else shows everyone. */
export function filterFromAddress(query: URLSearchParams): ParticipantFilterKey {
  const named = query.get(filterParameter);
  return participantFilterKeys.find((key) => key === named) ?? "all";
}

/** The address's query with `filter` chosen, every other parameter kept as it was. */
export function addressWithFilter(query: URLSearchParams, filter: ParticipantFilterKey): URLSearchParams {
  const next = new URLSearchParams(query);
  if (filter === "all") next.delete(filterParameter);
  else next.set(filterParameter, filter);
  return next;
}

/**
 * The page's filter, read from the address as the page opens and written back
 * into it, in place of the current entry, at each choice. A link to the page
 * followed while it shows (the sidebar's) changes the address alone: the filter
 * follows it, so that what is shown is what a reload would show.
 */
export function useFilterInAddress() {
  const [query, setQuery] = useSearchParams();
  const named = filterFromAddress(query);
  const [filter, setFilter] = useState(named);
  const [addressed, setAddressed] = useState(named);
  if (named !== addressed) {
    setAddressed(named);
    setFilter(named);
  }
  const chooseFilter = (next: ParticipantFilterKey) => {
    setFilter(next);
    setQuery(addressWithFilter(query, next), { replace: true });
  };
  return [filter, chooseFilter] as const;
}
