#pragma once
// CExternalProgramPlanner: works out, without starting anything, what a command line of the
// external-program list asks for: which program starts with which arguments, which target goes
// to the desktop's opener, or why nothing starts.
//
// A command line is a program and a parameter template. The template is cut into arguments once,
// before anything is put in: blanks separate, a double-quoted stretch keeps its blanks and loses
// its quotes, and "" inside quotes gives one quote. One pass from left to right then finds the
// item references ("%[name]", "%[]" for the current item, and a '%' not opening one, which with
// all the text after it names an item), each inside the argument it stands in. A value goes in
// as it is, less its line breaks, and is never looked at again, so it can neither add arguments
// nor refer on. The program part is the user's own: when it names an executable it starts with
// the arguments; when it holds a card value, or names an address or a file that is no program,
// the desktop's opener gets it as its one argument.
#include <functional>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CExternalProgramPlanner {
public:
    enum Road {
        kNothing,  // nothing starts: see result and message
        kStart,    // program started with args
        kOpen,     // program handed to the desktop's opener
    };
    struct Plan {
        Road road = kNothing;
        CString program;
        std::vector<CString> args;
        int result = 1;        // kNothing: 1 nothing shown, 2 the message is to be shown
        CString message;       // kNothing with result 2
        CString parameters;    // the parameters as filled in, for the not-found message
        bool commandHasDot = false;  // the command line as written holds a '.'
    };

    // The value of an item of the current card by name, the empty name standing for the current
    // item; false when no item has that name.
    using ItemValue = std::function<bool(const CString& name, CString& value)>;

    // A command line of the list. hasCard: a card is displayed (without one, a command line
    // that refers to items does nothing).
    static Plan PlanCommand(const CString& commandLine, bool hasCard, const ItemValue& itemValue);
    // A card value to be opened as a file or an address: the opener's one argument.
    static Plan PlanValue(const CString& target);

    // The runner's result for what starting the plan gave (above 32: started): 0 started, 1
    // nothing started and nothing to say, 2 with the message to show.
    static int Outcome(const Plan& plan, INT_PTR started, CString& message);

    // Splits a command line into the program and the parameter text by the quote rule.
    static void SplitCommand(const CString& line, CString& program, CString& parameters);
    // The text less its line breaks (CR LF, CR, LF).
    static CString RemoveLineBreaks(const CString& text);
    // An address the opener takes as it is ("scheme://…", "mailto:…").
    static bool IsAddress(const CString& text);
};
