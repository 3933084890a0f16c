// The desktop host's own services, reached through the same bridge as the
// program's commands under names "plugin:<service>|<command>". The host's
// permission set decides which of them a page may use.
import { fromBase64, toBase64 } from "./base64";
import { invokeCommand } from "./ipc";

const plugin = <T>(service: string, command: string, args?: Record<string, unknown>) =>
  invokeCommand<T>(`plugin:${service}|${command}`, args);

// Addresses fixed when the program is built (the build passes them in).
export const links = {
  makerHost: import.meta.env.VITE_VELMORA_MAKER_HOST ?? "",
  makerSite: import.meta.env.VITE_VELMORA_MAKER_SITE ?? "",
  donationPage: import.meta.env.VITE_VELMORA_DONATION_PAGE ?? "",
  authorPage: import.meta.env.VITE_VELMORA_AUTHOR_PAGE ?? "",
} as const;

export const updateFeedUrl = `https://${links.makerHost}/releases/velmora/latest.json`;

export const getAppVersion = () => plugin<string>("app", "version");

// Labels of the open windows ("main", and "help" while the user guide is open).
export const getAllWindows = () => plugin<string[]>("window", "get_all_windows");
export const focusWindow = (label: string) => plugin<null>("window", "set_focus", { label });
// Closes the window that calls; the permission set does not grant it.
export const closeCurrentWindow = () => plugin<null>("window", "close");

export interface WebviewWindowOptions {
  url: string;
  title: string;
  width: number;
  height: number;
  center?: boolean;
  resizable?: boolean;
}
export const createWebviewWindow = (label: string, options: WebviewWindowOptions) =>
  plugin<null>("webview", "create_webview_window", { options: { label, ...options } });

// Opens an https address with the system's handler.
export const openUrl = (url: string) => plugin<null>("shell", "open", { path: url });

export interface DialogFilter {
  name: string;
  extensions: string[];
}
export interface OpenDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
  directory?: boolean;
}
export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}
export type MessageKind = "info" | "warning" | "error";
export interface MessageOptions {
  title?: string;
  kind?: MessageKind;
  okLabel?: string;
  cancelLabel?: string;
}

// The chosen path, or null when the user cancels.
export const openDialog = (options: OpenDialogOptions = {}) =>
  plugin<string | null>("dialog", "open", { options });
export const saveDialog = (options: SaveDialogOptions = {}) =>
  plugin<string | null>("dialog", "save", { options });
// Yes/No question: true for yes.
export const ask = (message: string, options: MessageOptions = {}) =>
  plugin<boolean>("dialog", "ask", { message, ...options });
// OK/Cancel question: true for OK.
export const confirm = (message: string, options: MessageOptions = {}) =>
  plugin<boolean>("dialog", "confirm", { message, ...options });
export const message = (text: string, options: MessageOptions = {}) =>
  plugin<null>("dialog", "message", { message: text, ...options });

// Paths must be absolute; the host admits only its permitted folders.
export const writeFile = (path: string, data: Uint8Array) =>
  plugin<null>("fs", "write_file", { path, data: toBase64(data) });
export const readFile = async (path: string) =>
  fromBase64(await plugin<string>("fs", "read_file", { path }));
// Creates the folder and any missing parents; an existing folder is fine.
export const makeDirectory = (path: string) =>
  plugin<null>("fs", "mkdir", { path, options: { recursive: true } });

export interface HttpResponse {
  status: number;
  ok: boolean;
  headers: Record<string, string>;
  body: string;
}
export interface HttpRequest {
  method?: string;
  headers?: Record<string, string>;
}
// https requests to the maker's web host only; anything else is refused.
export const httpFetch = (url: string, request: HttpRequest = {}) =>
  plugin<HttpResponse>("http", "fetch", {
    url,
    method: request.method ?? "GET",
    headers: request.headers ?? {},
  });

export const exitApp = (code = 0) => plugin<null>("process", "exit", { code });

// The web view's own print function for the whole window; the style sheet's print rules decide what shows.
export const printWindow = () => window.print();
