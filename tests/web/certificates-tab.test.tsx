import { render, screen, waitFor } from "@testing-library/react";
import { expect, test } from "vitest";
import { CertificatesTab } from "@/pages/reports/certificates-tab";
import { rankedGroup, reportData } from "./report-fixture";

test("the certificate list shows its first groups at once and every group in the frames after, in order", async () => {
  const groups = Array.from({ length: 45 }, (_, index) => rankedGroup(1, { bow_class: `Klasse ${index + 1}` }));
  render(<CertificatesTab report={reportData({ groups })} generating={null} onExport={() => {}} />);
  expect(screen.getAllByTestId("certificate-group")).toHaveLength(20);
  await waitFor(() => expect(screen.getAllByTestId("certificate-group")).toHaveLength(45));
  const titles = screen.getAllByTestId("certificate-group").map((group) => group.querySelector("p")?.textContent ?? "");
  expect(titles.map((title) => title.split(" ")[1])).toEqual(groups.map((_, index) => String(index + 1)));
});
