// The documents made into a PDF file's bytes. The renderer and its layout engine are
// large; they load in the PDF worker alone.
import { pdf, type DocumentProps } from "@react-pdf/renderer";
import { createElement, type ReactElement } from "react";
import { CertificateDocument, type CertificateDocumentProps } from "./certificate-document";
import { withDrawableTexts } from "./drawable-text";
import { ResultsDocument, type ResultsDocumentProps } from "./results-document";

// The file's pieces as the renderer writes them, joined here: a Blob made in a worker
// has the web view copy every piece on the page's own thread.
function joinPieces(stream: NodeJS.ReadableStream): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const pieces: Uint8Array[] = [];
    stream.on("data", (piece: Uint8Array | ArrayBuffer | ArrayLike<number>) =>
      pieces.push(piece instanceof Uint8Array ? piece : new Uint8Array(piece)),
    );
    stream.on("error", reject);
    stream.on("end", () => {
      const bytes = new Uint8Array(pieces.reduce((total, piece) => total + piece.length, 0));
      let offset = 0;
      for (const piece of pieces) {
        bytes.set(piece, offset);
        offset += piece.length;
      }
      resolve(bytes);
    });
  });
}

// Both documents render a Document at their root, which is what the renderer takes.
const toBytes = async (document: ReactElement) =>
  joinPieces(await pdf(document as ReactElement<DocumentProps>).toBuffer());

// The documents measure their texts as they are built, so the fonts are loaded with
// the texts made drawable. Flag images are data URLs, plain ASCII, which that leaves as they are.
export const resultsPdfBytes = async (props: ResultsDocumentProps) =>
  toBytes(createElement(ResultsDocument, await withDrawableTexts(props)));

export const certificatesPdfBytes = async (props: CertificateDocumentProps) =>
  toBytes(createElement(CertificateDocument, await withDrawableTexts(props)));
