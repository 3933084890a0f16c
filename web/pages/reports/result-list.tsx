import { useCallback, useMemo } from "react";
import { useTranslation } from "react-i18next";
import type { ReportGroup } from "@/api/types";
import { CardHeader, CardTitle } from "@/components/ui/card";
import { Table, TableBody } from "@/components/ui/table";
import { useWindowRows } from "@/components/ui/use-window-rows";
import { formatGroupTitle } from "./group-title";
import { ColumnHeads, EntryRow, ResultColumns } from "./result-rows";

/** One line of the list: a group's head (its title and column heads), one of its entries, or its foot. */
export type ListItem = { kind: "head"; group: number } | { kind: "entry"; group: number; entry: number } | { kind: "foot"; group: number };

export function listItems(groups: ReportGroup[]): ListItem[] {
  return groups.flatMap((group, index) => [
    { kind: "head", group: index } as const,
    ...group.entries.map((_, entry) => ({ kind: "entry", group: index, entry }) as const),
    { kind: "foot", group: index } as const,
  ]);
}

/** The drawn lines cut into the groups they belong to, in order. */
export function groupRuns<T extends { index: number }>(drawn: T[], items: ListItem[]) {
  const runs: { group: number; lines: T[] }[] = [];
  for (const line of drawn) {
    const { group } = items[line.index];
    if (runs.at(-1)?.group !== group) runs.push({ group, lines: [] });
    runs.at(-1)!.lines.push(line);
  }
  return runs;
}

// Heights reckoned before a line is drawn: a group's head with its title and column
// heads, an entry of one line, the foot with the room before the next group.
const estimatedHeights = { head: 105, entry: 37, foot: 41 };

// A group is drawn as a card cut into its head, its rows and its foot, so that the
// rows in view of all groups are one list: one window over the rows, whatever the
// number of groups.
const cardSides = "border-x bg-card text-card-foreground";

/** The groups' rows in view, on the screen. */
export function ResultList({ groups, showFlags }: { groups: ReportGroup[]; showFlags: boolean }) {
  const { t } = useTranslation();
  const items = useMemo(() => listItems(groups), [groups]);
  const estimate = useCallback((index: number) => estimatedHeights[items[index].kind], [items]);
  const { listRef, rows, before, after, measureRow } = useWindowRows<HTMLDivElement>(items.length, estimate);
  return (
    <div ref={listRef}>
      <div aria-hidden style={{ height: before }} />
      {groupRuns(rows, items).map(({ group: groupIndex, lines }) => {
        const group = groups[groupIndex];
        const head = lines.find((line) => items[line.index].kind === "head");
        const foot = lines.find((line) => items[line.index].kind === "foot");
        const entries = lines.filter((line) => items[line.index].kind === "entry");
        return (
          // A group is one block of its card and table on the screen as on paper.
          <div key={groupIndex} data-testid="report-group" data-group={groupIndex} className="print-group">
            {head && (
              <div ref={measureRow} data-index={head.index} className={`${cardSides} rounded-t-xl border-t px-6`}>
                <CardHeader className="flex-row items-center justify-between gap-4 space-y-0 px-0 pb-3">
                  <CardTitle className="text-lg" dir="auto">
                    {formatGroupTitle(group)}
                  </CardTitle>
                  <span className="shrink-0 whitespace-nowrap text-sm text-muted-foreground">
                    {group.entries.length} {t("common.entries")}
                  </span>
                </CardHeader>
                <Table className="table-fixed">
                  <ResultColumns printing={false} />
                  <ColumnHeads />
                </Table>
              </div>
            )}
            {entries.length > 0 && (
              <div className={`${cardSides} px-6`}>
                <Table className="table-fixed">
                  <ResultColumns printing={false} />
                  {/* A row cut off by the window's edge keeps its line below. */}
                  <TableBody className={foot ? undefined : "[&_tr:last-child]:border-b"}>
                    {entries.map((line) => {
                      const item = items[line.index] as Extract<ListItem, { kind: "entry" }>;
                      return (
                        <EntryRow
                          key={line.index}
                          ref={measureRow}
                          index={line.index}
                          entry={group.entries[item.entry]}
                          showFlags={showFlags}
                        />
                      );
                    })}
                  </TableBody>
                </Table>
              </div>
            )}
            {foot && (
              <div ref={measureRow} data-index={foot.index} className="pb-4">
                <div className={`${cardSides} h-6 rounded-b-xl border-b`} />
              </div>
            )}
          </div>
        );
      })}
      <div aria-hidden style={{ height: after }} />
    </div>
  );
}
