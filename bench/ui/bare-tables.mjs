// The yardstick pages: a static HTML document with one plain table of the
// same columns and rows as a page of the program, text only, no script but
// the mark of its first drawn frame.
const genderLabels = { male: "Männlich", female: "Weiblich", diverse: "Divers" };

const escape = (text) => String(text ?? "-").replace(/[&<>"]/g, (c) => `&${{ "&": "amp", "<": "lt", ">": "gt", '"': "quot" }[c]};`);
const name = (p) => `${p.last_name}, ${p.first_name}`;

const pages = {
  participants: {
    rows: (participants) => participants,
    headers: ["Name", "Geschlecht", "Verein", "Land", "Bogenklasse", "Altersklasse", "Punkte", "Status", "Aktionen"],
    cells: (p) => [
      name(p),
      genderLabels[p.gender],
      p.club,
      p.country_abbreviation,
      p.bow_class_name,
      p.age_class_name,
      p.score_total > 0 ? p.score_total : "-",
      [p.is_paid && "Bezahlt", p.is_guest && "Gast", p.has_license && "Lizenz"].filter(Boolean).join(" "),
      "",
    ],
  },
  scoring: {
    rows: (participants) => participants.filter((p) => p.is_paid),
    headers: ["Name", "Geschlecht", "Verein", "Bogenklasse", "Altersklasse", "20er R1", "18er R1", "Gesamt R1", "20er R2", "18er R2", "Gesamt R2", "Total", ""],
    cells: (p) => [
      name(p),
      genderLabels[p.gender],
      p.club,
      p.bow_class_name,
      p.age_class_name,
      p.count_20s_r1,
      p.count_18s_r1,
      p.score_round1,
      p.count_20s_r2,
      p.count_18s_r2,
      p.score_round2,
      p.score_total,
      "",
    ],
  },
};

export const barePages = Object.keys(pages);

// `window.__drawn` holds the time from navigation start to the end of the first frame with the table.
export function bareTable(page, participants) {
  const { rows, headers, cells } = pages[page];
  const row = (texts, tag) => `<tr>${texts.map((text) => `<${tag}>${escape(text)}</${tag}>`).join("")}</tr>`;
  return [
    `<!doctype html><html lang="de"><head><meta charset="utf-8"><title>${page}</title></head><body>`,
    `<table><thead>${row(headers, "th")}</thead><tbody>`,
    ...rows(participants).map((p) => row(cells(p), "td")),
    "</tbody></table>",
    "<script>requestAnimationFrame(() => setTimeout(() => { window.__drawn = performance.now(); }));</script>",
    "</body></html>",
  ].join("\n");
}
