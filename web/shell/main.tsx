import "./styles.css";
import "./i18n";
import { createRoot } from "react-dom/client";
import { BrowserRouter } from "react-router";
import { AppRoot } from "./app-root";
import { useUiStore } from "./stores/ui-store";
import { followSystemTheme } from "./theme";

followSystemTheme(() => useUiStore.getState().theme);

createRoot(document.getElementById("root")!).render(
  <BrowserRouter>
    <AppRoot />
  </BrowserRouter>,
);
