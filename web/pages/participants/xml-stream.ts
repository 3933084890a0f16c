import { Parser } from "htmlparser2";
import { streamZipParts } from "./zip-package";

/**
 * What a part's XML is read into, element by element, each element's
 * attributes right after its opening; names come without their prefix. The
 * attributes are handed over one by one: an object of them for each element
 * would be millions of objects for a sheet.
 */
export interface XmlReader {
  open?(name: string): void;
  attribute?(name: string, value: string): void;
  // The text as written (its references not yet spelled out), or of a CDATA
  // section (`literal`), in as many pieces as the parser met it.
  text?(raw: string, literal: boolean): void;
  close?(name: string): void;
}

const localName = (name: string) => name.slice(name.indexOf(":") + 1);

/**
 * Reads the parts of a counted package into their readers as they are
 * unpacked: the part's text is never held whole, and a cell's text comes in
 * pieces, so a reader can stop at a bound before it has read the rest. The
 * parser forgives what is not well-formed, as the spreadsheet programs do.
 */
export function readXmlParts(bytes: Uint8Array, readers: Record<string, XmlReader>) {
  const sinks = Object.fromEntries(
    Object.entries(readers).map(([part, reader]) => {
      let literal = false;
      const parser = new Parser(
        {
          onopentagname: (name) => reader.open?.(localName(name)),
          onattribute: (name, value) => reader.attribute?.(localName(name), value),
          onclosetag: (name) => reader.close?.(localName(name)),
          ontext: (text) => reader.text?.(text, literal),
          oncdatastart: () => (literal = true),
          oncdataend: () => (literal = false),
        },
        { xmlMode: true, decodeEntities: false },
      );
      const decoder = new TextDecoder("utf-8");
      return [
        part,
        (data: Uint8Array, final: boolean) => {
          parser.write(decoder.decode(data, { stream: !final }));
          if (final) parser.end();
        },
      ];
    }),
  );
  streamZipParts(bytes, sinks);
}
