import { serveRequests } from "@/shell/worker-client";
import { ImportSession, type ImportRequest } from "./import-session";

const session = new ImportSession();

serveRequests<ImportRequest, never, unknown>((request) => session.answer(request));
