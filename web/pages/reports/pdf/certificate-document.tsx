import { Document, Page, StyleSheet, type Styles, Text, View } from "@react-pdf/renderer";
import type { ReportData, ReportEntry } from "@/api/types";
import { formatDisplayDate } from "@/shell/format-date";
import { formatGroupTitle } from "../group-title";
import { type FittedText, fitCertificate, fixedTexts, footerText, margins, pagePadding } from "./certificate-fit";
import { withoutDocumentInfo } from "./document-info";
import { DrawnText } from "./drawn-text";
import { fontFeatures, standardFamily } from "./fonts";
import type { CertificateLabels } from "./labels";
import { textDirection } from "./text-direction";

const green = "#1a5c2e";
const lightGreen = "#2d8a4e";

// Sizes and margins the fitting of long texts may change are set where the page is made.
const styles = StyleSheet.create({
  page: { padding: pagePadding, fontFamily: standardFamily, backgroundColor: "#ffffff" },
  flow: { alignItems: "center", justifyContent: "center" },
  outerFrame: { position: "absolute", top: 20, left: 20, right: 20, bottom: 20, border: `3 solid ${green}` },
  innerFrame: { position: "absolute", top: 25, left: 25, right: 25, bottom: 25, border: `1 solid ${lightGreen}` },
  headerBlock: { alignItems: "center" },
  title: { fontSize: fixedTexts.title.fontSize, fontWeight: "bold", color: green, textAlign: "center" },
  subtitle: { fontSize: fixedTexts.subtitle.fontSize, color: "#555555", textAlign: "center" },
  tournamentName: { fontWeight: "bold", color: "#333333", textAlign: "center" },
  tournamentLine: { color: "#666666", textAlign: "center" },
  divider: { width: 200, height: 2, backgroundColor: lightGreen },
  placementBlock: { alignItems: "center" },
  placement: { fontSize: fixedTexts.placement.fontSize, fontWeight: "bold", color: green },
  name: { fontWeight: "bold", color: "#222222", textAlign: "center" },
  club: { color: "#555555", textAlign: "center" },
  classLine: { color: "#777777", textAlign: "center" },
  scoreBox: {
    alignItems: "center",
    padding: 10,
    backgroundColor: "#f5f9f6",
    borderRadius: 5,
    width: 300,
  },
  scoreTotal: { fontSize: fixedTexts.scoreTotal.fontSize, fontWeight: "bold", color: green },
  scoreDetails: { color: "#888888", textAlign: "center" },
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
  footerText: { ...footerText, color: "#888888", textAlign: "center" },
});

// A fitted text in its lines, which the renderer keeps as they are.
function Lines({ text, style }: { text: FittedText; style: Styles[string][] }) {
  const drawn = { fontSize: text.fontSize, fontFamily: text.family, fontFeatureSettings: fontFeatures, direction: textDirection(text.lines.join(" ")) };
  return <Text style={[...style, drawn]}>{text.lines.join("\n")}</Text>;
}

interface PageProps {
  bowClass: string;
  ageClass: string;
  gender: string;
  tournamentData: ReportData;
  labels: CertificateLabels;
}

function Signature({ name, label }: { name: FittedText; label: string }) {
  return (
    <View style={styles.signature}>
      <View style={styles.signatureLine} />
      <Lines text={name} style={[styles.footerText]} />
      <DrawnText style={styles.footerText}>{label}</DrawnText>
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
  const { texts, director, referee, marginScale, flowHeight } = fitCertificate(
    {
      tournamentName: tournamentData.tournament_name,
      tournamentLine: `${tournamentData.tournament_location} - ${date}`,
      name: `${entry.first_name} ${entry.last_name}`,
      club: entry.club,
      classLine: classLine(bowClass, ageClass, gender, entry.country_name),
      scoreDetails: scoreDetails(entry, labels),
    },
    tournamentData.tournament_director,
    tournamentData.referee,
  );
  const margin = Object.fromEntries(Object.entries(margins).map(([key, value]) => [key, value * marginScale])) as typeof margins;
  return (
    <Page size="A4" orientation="landscape" style={styles.page}>
      <View style={styles.outerFrame} fixed />
      <View style={styles.innerFrame} fixed />
      {/* The flow is centred in the room above the footer, which its texts were fitted to. */}
      <View style={[styles.flow, { height: flowHeight }]}>
        <View style={[styles.headerBlock, { marginBottom: margin.headerBlock }]}>
          <DrawnText style={[styles.title, { marginBottom: margin.title }]}>{labels.certificateTitle}</DrawnText>
          <DrawnText style={[styles.subtitle, { marginBottom: margin.subtitle }]}>{labels.subtitle}</DrawnText>
        </View>
        <Lines
          text={texts.tournamentName}
          style={[styles.tournamentName, { marginTop: margin.tournamentNameTop, marginBottom: margin.tournamentNameBottom }]}
        />
        <Lines text={texts.tournamentLine} style={[styles.tournamentLine, { marginBottom: margin.tournamentLine }]} />
        <View style={[styles.divider, { marginVertical: margin.divider }]} />
        <View style={[styles.placementBlock, { marginVertical: margin.placementBlock }]}>
          <DrawnText style={styles.placement}>{`${entry.placement}. ${labels.placementSuffix}`}</DrawnText>
        </View>
        <Lines text={texts.name} style={[styles.name, { marginTop: margin.name }]} />
        <Lines text={texts.club} style={[styles.club, { marginTop: margin.club }]} />
        <Lines text={texts.classLine} style={[styles.classLine, { marginTop: margin.classLine }]} />
        <View style={[styles.scoreBox, { marginTop: margin.scoreBox }]}>
          <DrawnText style={styles.scoreTotal}>{`${entry.score_total} ${labels.points}`}</DrawnText>
          <Lines text={texts.scoreDetails} style={[styles.scoreDetails, { marginTop: margin.scoreDetails }]} />
        </View>
      </View>
      <View style={styles.footer} fixed>
        <Signature name={director} label={labels.tournamentDirector} />
        <Text style={styles.footerText}>{date}</Text>
        <Signature name={referee} label={labels.referee} />
      </View>
    </Page>
  );
}

export interface CertificateDocumentProps extends PageProps {
  entries: ReportEntry[];
}

export function CertificateDocument({ entries, ...page }: CertificateDocumentProps) {
  return (
    <Document {...withoutDocumentInfo}>
      {entries.map((entry) => (
        <CertificatePage key={entry.participant_id} entry={entry} {...page} />
      ))}
    </Document>
  );
}
