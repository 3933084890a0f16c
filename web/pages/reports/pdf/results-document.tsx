import { Document, Image, Page, StyleSheet, type Styles, Text, View } from "@react-pdf/renderer";
import type { ReportData, ReportEntry, ReportGroup } from "@/api/types";
import { formatDisplayDate } from "@/shell/format-date";
import { countryText } from "../country-text";
import type { FlagImages } from "../flag-images";
import { formatGroupTitle } from "../group-title";
import { fontFamilyFor } from "./drawable-text";
import { DrawnText } from "./drawn-text";
import { withoutDocumentInfo } from "./document-info";
import { standardFamily, textWidth, type TextStyle } from "./fonts";
import type { ResultsLabels } from "./labels";
import { breaksWithin } from "./text-lines";

const green = "#1a5c2e";
const flagWidth = 14;
const flagGap = 2;
const cellText: TextStyle = { fontSize: 8 };
const headerText: TextStyle = { fontSize: 8, bold: true };
// Room every cell keeps free towards its neighbour: text columns at their right,
// right-aligned number columns at their left, the narrow rank column less, so that
// places up to 9999 still take one line.
const cellGap = 4;
const rankGap = 1.5;
const groupTitleText: TextStyle = { fontSize: 11, bold: true };
const groupCountText: TextStyle = { fontSize: 8 };
// Room between a group's title and its count, and the bar's own padding.
const groupGap = 8;
const groupBarPadding = 6;
// A4 portrait inside the page padding.
const flowWidth = 595.28 - 2 * 40;

const styles = StyleSheet.create({
  page: { padding: 40, fontFamily: standardFamily, fontSize: 9 },
  header: {
    textAlign: "center",
    marginBottom: 15,
    paddingBottom: 10,
    borderBottomWidth: 2,
    borderBottomColor: green,
  },
  tournamentName: { fontSize: 16, fontWeight: "bold", marginBottom: 4 },
  tournamentLine: { fontSize: 10, color: "#555", marginBottom: 2 },
  officials: { fontSize: 8, color: "#777", marginTop: 4 },
  reportLine: { fontSize: 9, fontWeight: "bold", color: green, marginTop: 6 },
  footer: {
    position: "absolute",
    bottom: 25,
    left: 40,
    right: 40,
    flexDirection: "row",
    justifyContent: "space-between",
    fontSize: 7,
    color: "#999",
  },
  // The space between groups is a gap, not a margin of theirs: the page breaks drop it,
  // where a margin would carry over and take a group's head onto a page of its own.
  groups: { rowGap: 12 },
  groupBar: {
    flexDirection: "row",
    justifyContent: "space-between",
    alignItems: "center",
    backgroundColor: "#f0f5f2",
    padding: groupBarPadding,
    marginBottom: 2,
    borderBottomWidth: 1,
    borderBottomColor: green,
  },
  // The title takes what the count leaves and wraps inside it; the count keeps its room.
  groupTitle: { fontSize: groupTitleText.fontSize, fontWeight: "bold", flexGrow: 1, flexBasis: 0, textAlign: "left", paddingRight: groupGap },
  groupCount: { fontSize: groupCountText.fontSize, color: "#666", flexShrink: 0 },
  tableHeader: {
    flexDirection: "row",
    backgroundColor: "#e8ede9",
    paddingVertical: 3,
    paddingHorizontal: 4,
    borderBottomWidth: 1,
    borderBottomColor: "#999",
  },
  headerCell: { fontSize: headerText.fontSize, fontWeight: "bold", color: "#333" },
  row: {
    flexDirection: "row",
    alignItems: "center",
    paddingVertical: 2.5,
    paddingHorizontal: 4,
    borderBottomWidth: 0.5,
    borderBottomColor: "#ddd",
  },
  shadedRow: { backgroundColor: "#fafafa" },
  cell: { fontSize: cellText.fontSize },
  // A column's texts start at its left edge whatever their direction.
  textCell: { paddingRight: cellGap, textAlign: "left" },
  rankCell: { paddingRight: rankGap },
  bold: { fontWeight: "bold" },
  right: { textAlign: "right", paddingLeft: cellGap },
  countryCell: { flexDirection: "row", alignItems: "center" },
  flag: { width: flagWidth, height: 10, marginRight: flagGap },
});

type NumberField = "count_20s_r1" | "count_18s_r1" | "count_20s_r2" | "count_18s_r2" | "score_total";

// The number columns, right-aligned, in the order they are shown.
const numberColumns: readonly { label: keyof ResultsLabels; field: NumberField; width: number; bold?: boolean }[] = [
  { label: "score20sR1", field: "count_20s_r1", width: 38 },
  { label: "score18sR1", field: "count_18s_r1", width: 38 },
  { label: "score20sR2", field: "count_20s_r2", width: 38 },
  { label: "score18sR2", field: "count_18s_r2", width: 38 },
  { label: "total", field: "score_total", width: 40, bold: true },
];

const textColumns: readonly { label: keyof ResultsLabels; field: "last_name" | "first_name" | "club" }[] = [
  { label: "lastName", field: "last_name" },
  { label: "firstName", field: "first_name" },
  { label: "club", field: "club" },
];

const rankWidth = 22;
const nameWidth = 80;
const countryWidth = (showFlags: boolean) => (showFlags ? 50 : 35);
// A group's head keeps this many of its first rows (all, when it has fewer) on its page.
const rowsUnderHead = 3;

interface SectionProps {
  group: ReportGroup;
  showFlags: boolean;
  flagImages: FlagImages;
  labels: ResultsLabels;
}

/**
 * A cell's text in `width` less the gap its style keeps, broken between words and
 * inside a word only where it is wider than that, as measured in the family it is drawn in.
 */
function Cell({ text, width, room, font, style }: { text: string; width: number; room: number; font: TextStyle; style: Styles[string][] }) {
  const breaks = breaksWithin(room, { ...font, family: fontFamilyFor(text) });
  return (
    <DrawnText style={[...style, { width }]} hyphenationCallback={breaks}>
      {text}
    </DrawnText>
  );
}

function CountryCell({ entry, showFlags, flagImages }: { entry: ReportEntry } & Omit<SectionProps, "group" | "labels">) {
  const flag = showFlags && entry.country_flag_code ? flagImages[entry.country_flag_code] : undefined;
  // The text takes what the flag leaves of the column, so a long name wraps inside it.
  const width = countryWidth(showFlags) - (flag ? flagWidth + flagGap : 0);
  return (
    <View style={[styles.countryCell, { width: countryWidth(showFlags) }]}>
      {flag && <Image src={flag} style={styles.flag} />}
      <Cell text={countryText(entry)} width={width} room={width - cellGap} font={cellText} style={[styles.cell, styles.textCell]} />
    </View>
  );
}

function GroupHead({ group, showFlags, labels }: Omit<SectionProps, "flagImages">) {
  const header = [styles.headerCell, styles.textCell];
  const title = formatGroupTitle(group);
  const count = `${group.entries.length} ${labels.entries}`;
  const titleRoom = flowWidth - 2 * groupBarPadding - groupGap - textWidth(count, { ...groupCountText, family: fontFamilyFor(count) });
  return (
    <>
      <View style={styles.groupBar}>
        <DrawnText style={styles.groupTitle} hyphenationCallback={breaksWithin(titleRoom, { ...groupTitleText, family: fontFamilyFor(title) })}>
          {title}
        </DrawnText>
        <DrawnText style={styles.groupCount}>{count}</DrawnText>
      </View>
      <View style={styles.tableHeader}>
        <Cell
          text={labels.rank}
          width={rankWidth}
          room={rankWidth - rankGap}
          font={headerText}
          style={[styles.headerCell, styles.rankCell]}
        />
        {textColumns.map((column) => (
          <Cell key={column.field} text={labels[column.label]} width={nameWidth} room={nameWidth - cellGap} font={headerText} style={header} />
        ))}
        <Cell
          text={labels.country}
          width={countryWidth(showFlags)}
          room={countryWidth(showFlags) - cellGap}
          font={headerText}
          style={header}
        />
        {numberColumns.map((column) => (
          <Cell
            key={column.field}
            text={labels[column.label]}
            width={column.width}
            room={column.width - cellGap}
            font={headerText}
            style={[styles.headerCell, styles.right]}
          />
        ))}
      </View>
    </>
  );
}

function EntryRow({ entry, shaded, keepsNext, showFlags, flagImages }: { entry: ReportEntry; shaded: boolean; keepsNext: boolean } & Omit<SectionProps, "group" | "labels">) {
  return (
    <View style={shaded ? [styles.row, styles.shadedRow] : styles.row} wrap={false} minPresenceAhead={keepsNext ? 1 : undefined}>
      <Text style={[styles.cell, styles.bold, styles.rankCell, { width: rankWidth }]}>{entry.placement}.</Text>
      {textColumns.map((column) => (
        <Cell
          key={column.field}
          text={entry[column.field]}
          width={nameWidth}
          room={nameWidth - cellGap}
          font={cellText}
          style={[styles.cell, styles.textCell]}
        />
      ))}
      <CountryCell entry={entry} showFlags={showFlags} flagImages={flagImages} />
      {numberColumns.map((column) => (
        <Text
          key={column.field}
          style={column.bold ? [styles.cell, styles.right, styles.bold, { width: column.width }] : [styles.cell, styles.right, { width: column.width }]}
        >
          {entry[column.field]}
        </Text>
      ))}
    </View>
  );
}

function ResultsGroupSection({ group, showFlags, flagImages, labels }: SectionProps) {
  const kept = Math.min(rowsUnderHead, group.entries.length);
  return (
    // The renderer measures the rows; a group longer than the rest of the page runs on,
    // and its head is repeated at the top of each page it continues on. The page may end
    // before the head (the empty view is that place), or after the head's first rows:
    // the head, kept in one piece, and each of those rows forbid a break right after them.
    <View>
      <View />
      <View fixed wrap={false} minPresenceAhead={1}>
        <GroupHead group={group} showFlags={showFlags} labels={labels} />
      </View>
      {group.entries.map((entry, index) => (
        <EntryRow
          key={entry.participant_id}
          entry={entry}
          shaded={index % 2 === 1}
          keepsNext={index < kept - 1}
          showFlags={showFlags}
          flagImages={flagImages}
        />
      ))}
    </View>
  );
}

export interface ResultsDocumentProps {
  reportData: ReportData;
  showFlags: boolean;
  flagImages: FlagImages;
  labels: ResultsLabels;
}

export function ResultsDocument({ reportData, showFlags, flagImages, labels }: ResultsDocumentProps) {
  const officials = [
    `${labels.organizer}: ${reportData.tournament_organizer}`,
    `${labels.tournamentDirector}: ${reportData.tournament_director}`,
    `${labels.referee}: ${reportData.referee}`,
  ].join(" | ");
  return (
    <Document {...withoutDocumentInfo}>
      {/* The renderer's newer page breaking measures the content once and packs it into
          pages; the default one lays all that follows out again for every page it ends. */}
      <Page size="A4" orientation="portrait" style={styles.page} experimentalPagination>
        <View style={styles.header} fixed>
          <DrawnText style={styles.tournamentName}>{reportData.tournament_name}</DrawnText>
          <DrawnText style={styles.tournamentLine}>
            {`${reportData.tournament_location} - ${formatDisplayDate(reportData.tournament_date)}`}
          </DrawnText>
          <DrawnText style={styles.officials}>{officials}</DrawnText>
          <DrawnText style={styles.reportLine}>
            {`${labels.reportTypeLabel} - ${reportData.total_participants} ${labels.entries}`}
          </DrawnText>
        </View>
        {/* Placed by its position; it comes before the groups because the renderer repeats
            an element on the pages after the one where the flow meets it. */}
        <View style={styles.footer} fixed>
          <Text>Velmora</Text>
          <Text>{reportData.generated_at}</Text>
        </View>
        <View style={styles.groups}>
          {reportData.groups.map((group, index) => (
            <ResultsGroupSection key={index} group={group} showFlags={showFlags} flagImages={flagImages} labels={labels} />
          ))}
        </View>
      </Page>
    </Document>
  );
}
