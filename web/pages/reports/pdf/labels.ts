export interface ResultsLabels {
  reportTypeLabel: string;
  organizer: string;
  tournamentDirector: string;
  referee: string;
  entries: string;
  rank: string;
  lastName: string;
  firstName: string;
  club: string;
  country: string;
  score20sR1: string;
  score18sR1: string;
  score20sR2: string;
  score18sR2: string;
  total: string;
}

export interface CertificateLabels {
  certificateTitle: string;
  subtitle: string;
  placementSuffix: string;
  points: string;
  tournamentDirector: string;
  referee: string;
  score20sR1: string;
  score18sR1: string;
  score20sR2: string;
  score18sR2: string;
}

type Translate = (key: string) => string;

const scoreLabels = (t: Translate) => ({
  score20sR1: t("scoring.score20sR1"),
  score18sR1: t("scoring.score18sR1"),
  score20sR2: t("scoring.score20sR2"),
  score18sR2: t("scoring.score18sR2"),
});

export const resultsLabels = (t: Translate, reportTypeLabel: string): ResultsLabels => ({
  reportTypeLabel,
  organizer: t("tournament.organizer"),
  tournamentDirector: t("tournament.tournamentDirector"),
  referee: t("tournament.referee"),
  entries: t("common.entries"),
  rank: t("scoring.rank"),
  lastName: t("participant.lastName"),
  firstName: t("participant.firstName"),
  club: t("participant.club"),
  country: t("participant.country"),
  ...scoreLabels(t),
  total: t("scoring.total"),
});

export const certificateLabels = (t: Translate): CertificateLabels => ({
  certificateTitle: t("report.certificateTitle"),
  subtitle: t("report.certificateSubtitle"),
  placementSuffix: t("report.placementSuffix"),
  points: t("report.points"),
  tournamentDirector: t("tournament.tournamentDirector"),
  referee: t("tournament.referee"),
  ...scoreLabels(t),
});
