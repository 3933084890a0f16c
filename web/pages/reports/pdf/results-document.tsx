import { Document, Image, Page, StyleSheet, Text, View } from "@react-pdf/renderer";
import type { ReportData, ReportEntry, ReportGroup } from "@/api/types";
import { formatDisplayDate } from "@/shell/format-date";
import { countryText } from "../country-text";
import type { FlagImages } from "../flag-images";
import { formatGroupTitle } from "../group-title";
import { fontFamily } from "./fonts";
import type { ResultsLabels } from "./labels";
import { breaksWithin } from "./text-lines";

const green = "#1a5c2e";
const flagWidth = 14;
const flagGap = 2;
const cellText = { fontSize: 8 };
const headerText = { fontSize: 8, bold: true };

const styles = StyleSheet.create({
  page: { padding: 40, fontFamily, fontSize: 9 },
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
  section: { marginBottom: 12 },
  groupBar: {
    flexDirection: "row",
    justifyContent: "space-between",
    alignItems: "center",
    backgroundColor: "#f0f5f2",
    padding: 6,
    marginBottom: 2,
    borderBottomWidth: 1,
    borderBottomColor: green,
  },
  groupTitle: { fontSize: 11, fontWeight: "bold" },
  groupCount: { fontSize: 8, color: "#666" },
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
  bold: { fontWeight: "bold" },
  right: { textAlign: "right" },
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
const nameBreaks = breaksWithin(nameWidth, cellText);
const nameHeaderBreaks = breaksWithin(nameWidth, headerText);
// Points below a group's start that must fit on its page: the head and about three rows.
const headWithFirstRows = 90;

interface SectionProps {
  group: ReportGroup;
  showFlags: boolean;
  flagImages: FlagImages;
  labels: ResultsLabels;
}

function CountryCell({ entry, showFlags, flagImages }: { entry: ReportEntry } & Omit<SectionProps, "group" | "labels">) {
  const flag = showFlags && entry.country_flag_code ? flagImages[entry.country_flag_code] : undefined;
  // The text takes what the flag leaves of the column, so a long name wraps inside it.
  const width = countryWidth(showFlags) - (flag ? flagWidth + flagGap : 0);
  return (
    <View style={[styles.countryCell, { width: countryWidth(showFlags) }]}>
      {flag && <Image src={flag} style={styles.flag} />}
      <Text style={[styles.cell, { width }]} hyphenationCallback={breaksWithin(width, cellText)}>
        {countryText(entry)}
      </Text>
    </View>
  );
}

function GroupHead({ group, showFlags, labels }: Omit<SectionProps, "flagImages">) {
  return (
    <>
      <View style={styles.groupBar}>
        <Text style={styles.groupTitle}>{formatGroupTitle(group)}</Text>
        <Text style={styles.groupCount}>
          {group.entries.length} {labels.entries}
        </Text>
      </View>
      <View style={styles.tableHeader}>
        <Text style={[styles.headerCell, { width: rankWidth }]} hyphenationCallback={breaksWithin(rankWidth, headerText)}>
          {labels.rank}
        </Text>
        {textColumns.map((column) => (
          <Text key={column.field} style={[styles.headerCell, { width: nameWidth }]} hyphenationCallback={nameHeaderBreaks}>
            {labels[column.label]}
          </Text>
        ))}
        <Text
          style={[styles.headerCell, { width: countryWidth(showFlags) }]}
          hyphenationCallback={breaksWithin(countryWidth(showFlags), headerText)}
        >
          {labels.country}
        </Text>
        {numberColumns.map((column) => (
          <Text
            key={column.field}
            style={[styles.headerCell, styles.right, { width: column.width }]}
            hyphenationCallback={breaksWithin(column.width, headerText)}
          >
            {labels[column.label]}
          </Text>
        ))}
      </View>
    </>
  );
}

function ResultsGroupSection({ group, showFlags, flagImages, labels }: SectionProps) {
  return (
    // The two empty views before the section: the first is a place the page may end,
    // the second asks that its group's head and first rows share a page, or that the
    // page ends there and the group starts on the next one. Kept inside the group's own
    // box, the rule reaches no further than the group.
    <View>
      <View />
      <View minPresenceAhead={headWithFirstRows} />
      <View style={styles.section}>
        {/* The renderer measures the rows; a group longer than the rest of the page runs
            on, and its head is repeated at the top of each page it continues on. */}
        <View fixed>
          <GroupHead group={group} showFlags={showFlags} labels={labels} />
        </View>
        {group.entries.map((entry, index) => (
          <View key={entry.participant_id} style={index % 2 === 1 ? [styles.row, styles.shadedRow] : styles.row} wrap={false}>
            <Text style={[styles.cell, styles.bold, { width: rankWidth }]}>{entry.placement}.</Text>
            {textColumns.map((column) => (
              <Text key={column.field} style={[styles.cell, { width: nameWidth }]} hyphenationCallback={nameBreaks}>
                {entry[column.field]}
              </Text>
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
        ))}
      </View>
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
  return (
    <Document>
      {/* The renderer's newer page breaking measures the content once and packs it into
          pages; the default one lays all that follows out again for every page it ends. */}
      <Page size="A4" orientation="portrait" style={styles.page} experimentalPagination>
        <View style={styles.header} fixed>
          <Text style={styles.tournamentName}>{reportData.tournament_name}</Text>
          <Text style={styles.tournamentLine}>
            {reportData.tournament_location} - {formatDisplayDate(reportData.tournament_date)}
          </Text>
          <Text style={styles.officials}>
            {labels.organizer}: {reportData.tournament_organizer} | {labels.tournamentDirector}:{" "}
            {reportData.tournament_director} | {labels.referee}: {reportData.referee}
          </Text>
          <Text style={styles.reportLine}>
            {labels.reportTypeLabel} - {reportData.total_participants} {labels.entries}
          </Text>
        </View>
        {/* Placed by its position; it comes before the groups because the renderer repeats
            an element on the pages after the one where the flow meets it. */}
        <View style={styles.footer} fixed>
          <Text>Velmora</Text>
          <Text>{reportData.generated_at}</Text>
        </View>
        {reportData.groups.map((group, index) => (
          <ResultsGroupSection key={index} group={group} showFlags={showFlags} flagImages={flagImages} labels={labels} />
        ))}
      </Page>
    </Document>
  );
}
