#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace app_lib::host {

// What the page asks before its window goes, when something typed is still
// not stored: the page's own texts, in the interface's language.
struct CloseQuestion {
    std::string title;
    std::string text;
    std::string keep_open;
    std::string close_anyway;
};

// The question in the page's answer to the host's before-close call (JSON
// text with `title`, `text`, `keepOpen` and `closeAnyway`); none for any other
// answer, after which the window goes as it would.
std::optional<CloseQuestion> close_question_of(std::string_view answer);

// Asks beside `parent` whether the window is to close all the same; keeping
// it open is the default, and so is closing the question itself. Does not
// wait: `answered` is called with true for "close anyway".
void ask_before_closing(GtkWindow* parent, const CloseQuestion& question, std::function<void(bool close)> answered);

}  // namespace app_lib::host
