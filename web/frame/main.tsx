import "virtual:carried-faces.css";
import "./styles.css";
import "@/shell/i18n";
import "./boot-start";
import { createRoot } from "react-dom/client";
import { BrowserRouter } from "react-router";
import { useUiStore } from "@/shell/stores/ui-store";
import { followSystemTheme } from "@/shell/theme";
import { AppRoot } from "./app-root";

followSystemTheme(() => useUiStore.getState().theme);

createRoot(document.getElementById("root")!).render(
  <BrowserRouter>
    <AppRoot />
  </BrowserRouter>,
);
