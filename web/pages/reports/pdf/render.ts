// The renderer and its layout engine are large; they load in the PDF worker alone.
import "./fonts";
import { pdf, type DocumentProps } from "@react-pdf/renderer";
import { createElement, type ReactElement } from "react";
import { CertificateDocument, type CertificateDocumentProps } from "./certificate-document";
import { ResultsDocument, type ResultsDocumentProps } from "./results-document";
import { withStandardFontTexts } from "./standard-font-text";

// Both documents render a Document at their root, which is what the renderer takes.
async function toBytes(document: ReactElement): Promise<Uint8Array> {
  const blob = await pdf(document as ReactElement<DocumentProps>).toBlob();
  return new Uint8Array(await blob.arrayBuffer());
}

// Flag images are data URLs, plain ASCII, so they pass the text mapping unchanged.
export const renderResultsPdf = (props: ResultsDocumentProps) =>
  toBytes(createElement(ResultsDocument, withStandardFontTexts(props)));

export const renderCertificatesPdf = (props: CertificateDocumentProps) =>
  toBytes(createElement(CertificateDocument, withStandardFontTexts(props)));
