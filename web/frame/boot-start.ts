// Imported by the entry before React and the screens, whose code the page then
// evaluates while the program already answers the boot's first command.
import { startBoot } from "./boot";

startBoot();
