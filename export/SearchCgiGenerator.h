#pragma once
// SearchCgiGenerator: publishes one card file as a small search site: a Perl CGI program filled
// in from a text template (225, or 234 when the card view has a template of its own) and the
// HTML page with the search form that calls it, both from the file's settings.
//
// No setting can put code into the program: the template's markers are replaced in one pass
// (a marker name inside a value stays text), and every value is escaped for the Perl literal
// the template gives it, character by character on the code page 932 text (a trail byte is
// never taken for a backslash). Both files replace the old ones only when complete.
//
// What the chosen encoding does not carry of the texts of both files (CCgiCharacters) is
// written as one '?' each when the user was told so before writing, else neither file is
// written. Every question comes before the first byte is written.
#include <string>
#include <utility>
#include <vector>

#include "CString.h"
#include "CgiCharacters.h"
#include "WinTypes.h"

class CQueltData;

class SearchCgiGenerator {
public:
    explicit SearchCgiGenerator(CQueltData& data);

    // Asks every question, then writes the CGI and the form page (each also when the other
    // could not be made); TRUE when both were written. Failures are shown as message boxes.
    // Nothing is written when the user declines a question; a write the user declines (the
    // characters the reading of the cards lost, written as '?') throws CUserException, as the
    // save routine does (see COutputLeave), before any file is made.
    BOOL Generate();
    // Before a CGI in EUC-JP is written: file names it opens that hold characters beyond ASCII,
    // and the count, by kind, of characters of its item names, titles and shown values that it
    // cannot carry, are told, and UTF-8 is offered (yes: the settings turn to UTF-8, as the
    // sheet's box does; no: as chosen, each such character one '?'). FALSE when the user
    // cancels: nothing is to be written.
    BOOL ChooseEncoding();
    BOOL WritePerlCgi();
    BOOL WriteFormPage();

    // The bytes of the CGI and of the form page as they are written; FALSE (after the message)
    // when they cannot be made. held: the characters written as '?'; lost: those the last
    // conversion lost all the same. The form page's template is read without a question.
    BOOL BuildPerlCgi(std::string& bytes, int& held, int& lost) const;
    BOOL BuildFormPage(std::string& bytes, int& held, int& lost) const;

    // The search form, in code page 932 with CR LF line ends, as the CGI's encoding carries it
    // (held, when given, receives the count of characters written as '?'). It is sent in the
    // CGI's own encoding and says which in its field _charset_.
    CString BuildForm(int* held = nullptr) const;
    // The argument list of the external link's sprintf call in the program.
    CString BuildParamQuery() const;
    BOOL IsParamInList() const;
    BOOL IsParamOnCard() const;

    // The marker names (without %%QUELT_REPLACE_ and %%) with their texts as they go into the
    // template: 225's markers, and 234's four more when the card view has a template.
    std::vector<std::pair<std::string, std::string>> BuildMarkers() const;
    // The template with every marker replaced, in one pass.
    std::string FillTemplate(const std::string& templ) const;
    // The template's id for the current settings.
    UINT TemplateId() const;

    // The CGI file and the form page as absolute paths (relative ones from the card file's
    // folder).
    CString CgiPath() const;
    CString FormPagePath() const;
    // The form page's address relative to the CGI's folder.
    CString FormPageFromCgi() const;
    CString BuildStyle() const;
    // An absolute path of a setting's path text.
    CString Resolve(const CString& path) const;

private:
    std::string PasswordBlock() const;
    // The rule of what the chosen encoding carries.
    CCgiCharacters Characters() const;
    // Counts what the CGI and its form page carry of names, titles and values.
    void CountCarried(CCgiCharacters& lacking) const;
    // Whether the made bytes may be written: nothing lost, and '?' only where the user was told.
    BOOL CheckWritten(int held, int lost, const CString& path) const;
    // The file as the form page's template names it.
    CString FormTemplatePath() const;

    CQueltData& m_data;
    // Made once per generation: the verifier of the password and the site's cookie secret.
    mutable CString m_verifier;
    mutable CString m_secret;
    // The user was told which characters are written as '?' and said to write them so.
    bool m_lackingTold = false;
};
