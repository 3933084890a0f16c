// Neither document sets a title, author or other information about itself. The
// renderer still writes a creator, a producer and a creation date (the file's id is
// made from that date): left blank, the first two say nothing.
export const withoutDocumentInfo = { creator: "", producer: "" } as const;
