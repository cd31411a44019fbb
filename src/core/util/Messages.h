#pragma once
// The program reports failures the user must know of through one message box
// with fixed texts. Core code does not show windows: it hands the text to a
// sink that the caller supplies (a message box in the program, standard error
// in the command-line companion, a recorder in tests).
#include <string>

namespace tilvaro {

enum class MessageKind {
    Information = 0, // OK
    Error = 1,       // OK
    Question = 2,    // OK and Cancel; OK counts as yes
    YesNoCancel = 3, // Cancel is the default
    OkCancel = 4,    // as Question
    Plain = 5,       // OK, and no icon
};

/// The button that answered a message.
enum class MessageAnswer { None = 0, Ok = 1, Cancel = 2, Yes = 6, No = 7 };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual MessageAnswer showMessage(const std::string& text, MessageKind kind) = 0;
};

/// Throws nothing, shows nothing: for callers that only want the outcome.
class SilentMessageSink final : public MessageSink {
public:
    MessageAnswer showMessage(const std::string&, MessageKind) override { return MessageAnswer::None; }
};

} // namespace tilvaro
