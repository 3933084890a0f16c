import { Document, Page, StyleSheet, Text, View } from "@react-pdf/renderer";
import type { ReportData, ReportEntry } from "@/api/types";
import { formatDisplayDate } from "@/shell/format-date";
import { formatGroupTitle } from "../group-title";
import { fontFamily } from "./fonts";
import type { CertificateLabels } from "./labels";

const green = "#1a5c2e";
const lightGreen = "#2d8a4e";
const footerText = { fontSize: 9, color: "#888888" };

const styles = StyleSheet.create({
  page: {
    padding: 50,
    fontFamily,
    backgroundColor: "#ffffff",
    alignItems: "center",
    justifyContent: "center",
  },
  outerFrame: { position: "absolute", top: 20, left: 20, right: 20, bottom: 20, border: `3 solid ${green}` },
  innerFrame: { position: "absolute", top: 25, left: 25, right: 25, bottom: 25, border: `1 solid ${lightGreen}` },
  headerBlock: { alignItems: "center", marginBottom: 20 },
  title: { fontSize: 32, fontWeight: "bold", color: green, marginBottom: 8, textAlign: "center" },
  subtitle: { fontSize: 14, color: "#555555", marginBottom: 4, textAlign: "center" },
  tournamentName: { fontSize: 20, fontWeight: "bold", color: "#333333", marginTop: 15, marginBottom: 5, textAlign: "center" },
  tournamentLine: { fontSize: 11, color: "#666666", marginBottom: 2, textAlign: "center" },
  divider: { width: 200, height: 2, backgroundColor: lightGreen, marginVertical: 20 },
  placementBlock: { alignItems: "center", marginVertical: 15 },
  placement: { fontSize: 48, fontWeight: "bold", color: green },
  name: { fontSize: 26, fontWeight: "bold", color: "#222222", marginTop: 15, textAlign: "center" },
  club: { fontSize: 14, color: "#555555", marginTop: 5, textAlign: "center" },
  classLine: { fontSize: 12, color: "#777777", marginTop: 10, textAlign: "center" },
  scoreBox: {
    marginTop: 20,
    alignItems: "center",
    padding: 10,
    backgroundColor: "#f5f9f6",
    borderRadius: 5,
    width: 300,
  },
  scoreTotal: { fontSize: 22, fontWeight: "bold", color: green },
  scoreDetails: { fontSize: 10, color: "#888888", marginTop: 3 },
  footer: {
    position: "absolute",
    bottom: 50,
    left: 50,
    right: 50,
    flexDirection: "row",
    justifyContent: "space-between",
    alignItems: "flex-end",
  },
  signature: { width: 150, alignItems: "center" },
  signatureLine: { width: 150, height: 1, backgroundColor: "#333333", marginBottom: 5 },
  footerText,
});

interface PageProps {
  bowClass: string;
  ageClass: string;
  gender: string;
  tournamentData: ReportData;
  labels: CertificateLabels;
}

function Signature({ name, label }: { name: string; label: string }) {
  return (
    <View style={styles.signature}>
      <View style={styles.signatureLine} />
      <Text style={styles.footerText}>{name}</Text>
      <Text style={styles.footerText}>{label}</Text>
    </View>
  );
}

function classLine(bowClass: string, ageClass: string, gender: string, countryName: string): string {
  const classes = formatGroupTitle({ bow_class: bowClass, age_class: ageClass, gender });
  return countryName ? `${classes} - ${countryName}` : classes;
}

function scoreDetails(entry: ReportEntry, labels: CertificateLabels): string {
  return [
    `${labels.score20sR1}: ${entry.count_20s_r1}`,
    `${labels.score18sR1}: ${entry.count_18s_r1}`,
    `${labels.score20sR2}: ${entry.count_20s_r2}`,
    `${labels.score18sR2}: ${entry.count_18s_r2}`,
  ].join(" | ");
}

function CertificatePage({ entry, bowClass, ageClass, gender, tournamentData, labels }: PageProps & { entry: ReportEntry }) {
  const date = formatDisplayDate(tournamentData.tournament_date);
  return (
    <Page size="A4" orientation="landscape" style={styles.page}>
      <View style={styles.outerFrame} fixed />
      <View style={styles.innerFrame} fixed />
      <View style={styles.headerBlock}>
        <Text style={styles.title}>{labels.certificateTitle}</Text>
        <Text style={styles.subtitle}>{labels.subtitle}</Text>
      </View>
      <Text style={styles.tournamentName}>{tournamentData.tournament_name}</Text>
      <Text style={styles.tournamentLine}>
        {tournamentData.tournament_location} - {date}
      </Text>
      <View style={styles.divider} />
      <View style={styles.placementBlock}>
        <Text style={styles.placement}>
          {entry.placement}. {labels.placementSuffix}
        </Text>
      </View>
      <Text style={styles.name}>
        {entry.first_name} {entry.last_name}
      </Text>
      <Text style={styles.club}>{entry.club}</Text>
      <Text style={styles.classLine}>{classLine(bowClass, ageClass, gender, entry.country_name)}</Text>
      <View style={styles.scoreBox}>
        <Text style={styles.scoreTotal}>
          {entry.score_total} {labels.points}
        </Text>
        <Text style={styles.scoreDetails}>{scoreDetails(entry, labels)}</Text>
      </View>
      <View style={styles.footer} fixed>
        <Signature name={tournamentData.tournament_director} label={labels.tournamentDirector} />
        <Text style={styles.footerText}>{date}</Text>
        <Signature name={tournamentData.referee} label={labels.referee} />
      </View>
    </Page>
  );
}

export interface CertificateDocumentProps extends PageProps {
  entries: ReportEntry[];
}

export function CertificateDocument({ entries, ...page }: CertificateDocumentProps) {
  return (
    <Document>
      {entries.map((entry) => (
        <CertificatePage key={entry.participant_id} entry={entry} {...page} />
      ))}
    </Document>
  );
}
