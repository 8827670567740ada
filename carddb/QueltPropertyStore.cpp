// The stored forms of the settings record: the archive form of the ".qcv" settings file and the
// "prop" object of the ".qcj" one.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Codec932.h"
#include "HostServices.h"
#include "JsonPersistence.h"
#include "Parallel.h"
#include "PasswordVerifier.h"
#include "QueltProperty.h"
#include "SettingsArchive.h"

namespace {

// Written first in every archive. Reading compares it with fixed thresholds to decide which groups
// follow, and 700 is the first version that carries the layouts.
constexpr WORD kVersion = 700;
// The most item records kept: as many items as a card file can have.
constexpr std::size_t kMaxItemRecords = Quelt::kMaxValues;

// Reads one of the saved lists under its own guard: on failure the message, an empty list, and
// the failure goes on to the caller.
template <class T>
void LoadGuarded(CArchive& ar, OwningArray<T>& list, const CRuntimeClass* cls,
                 const char* message) {
    // Only CArchiveException is caught here. Any other exception passes through untouched and the
    // list is left as it is.
    try {
        list.SerializeObjects(ar, cls);
    } catch (const CArchiveException&) {
        // Records read before the failure are dropped, so the list is never left half read.
        list.RemoveAll();
        AfxMessageBox(CStringFromUtf8(message), MB_OK | MB_ICONEXCLAMATION);
        // Rethrown after the message, so the caller's read stops. Nothing after this list can be
        // located in the stream.
        throw;
    }
}

}  // namespace

void CQueltProperty::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Storing always writes every group, so a saved record reads back through every version
        // branch below. Only the low 16 bits of m_property are written.
        ar << kVersion << static_cast<WORD>(m_property);
        ar << m_title << m_author << m_jsonFileName << static_cast<DWORD>(m_backColor)
           << m_backImage;
        WriteIntField(ar, m_fixed);
        WriteIntField(ar, m_itemList);
        WriteIntField(ar, m_isFirstLineItem);
        WriteIntField(ar, m_isAutoSort);
        WriteIntField(ar, m_firstView);
        WriteIntField(ar, m_printPropNo);
        ar << m_cgiFile << m_cgiCsvFilePath << m_cgiPath << m_cgiHtmlFile << m_cgiHtmlTitle
           << m_perlPath << m_cgiHtmlReturnUrl;
        WriteIntField(ar, m_cgiJcode);
        // The body attributes are stored as the text of a BODY tag, and ParseBodyTag turns that
        // text back into attributes when reading.
        ar << m_cgiHtmlBody.BuildBodyTag(FALSE);
        ar << static_cast<DWORD>(m_cgiItemColor) << static_cast<DWORD>(m_cgiBackColor);
        ar << m_cgiReturn << m_cgiHtmlTemplate;
        WriteIntField(ar, m_isCgiCardView);
        ar << m_cgiHtmlCss << m_cgiCss;
        WriteIntField(ar, m_isHtmlColor);
        WriteIntField(ar, m_isHtmlClass);
        ar << m_htmlTitleStr << m_htmlCss << m_htmlListTemplate << m_htmlCardTemplate
           << m_htmlFileName;
        WriteIntField(ar, m_htmlLinkItem);
        WriteIntField(ar, m_oldCursor);
        ar << m_htmlParamUrl << m_htmlParamTitle << m_htmlParamStr;
        WriteIntField(ar, m_htmlParamCode);
        WriteIntField(ar, m_htmlParamPage);
        WriteIntField(ar, m_htmlParamCgi);
        ar << m_htmlReturn << m_htmlText << m_htmlCTitle << m_rtfOutFile << m_rtfTemplateFile
           << m_cgiCardTempFile << m_cgiListTempFile << m_readPass << m_writePass << m_netFileID
           << m_cgiTitle << m_cgiListMes << m_cgiPassword;
        WriteIntField(ar, m_form);
        ar << static_cast<DWORD>(m_cgiStyle);
        WriteIntField(ar, m_cgiPageMax);
        WriteIntField(ar, m_cgiStrCode);
        WriteIntField(ar, m_options);
        WriteIntField(ar, m_rowHeight);
        for (int v : m_reservedInt) WriteIntField(ar, v);
        // The count comes first so the reader knows how many item objects follow.
        ar.WriteCount(static_cast<DWORD>(m_itemProps.size()));
        for (const auto& p : m_itemProps) ar.WriteObject(p.get());
        // Always 0. The reader fails with badClass when this count is not 0.
        ar.WriteCount(0);  // the reserved object list
        m_printProps.SerializeObjects(ar, RUNTIME_CLASS(CPrintProp));
        // Runs after the print settings were written, so it changes only the record in memory, not
        // what was just stored.
        EnsurePrintProps();
        m_select.SerializeObjects(ar, RUNTIME_CLASS(CQueltSelectSet));
        m_sortSet.SerializeObjects(ar, RUNTIME_CLASS(CQueltSortSet));
        m_formSet.SerializeObjects(ar, RUNTIME_CLASS(CFormSet));
        return;
    }

    // Each group below is read only when the version is past its threshold. Members of groups that
    // are absent keep the values they had before the read. For example, v 450 reads through the
    // search-program group (above 429) but not the colours (above 460).
    const WORD v = ReadWord(ar);
    m_property = ReadWord(ar);
    ar >> m_title >> m_author >> m_jsonFileName;
    ReadColorField(ar, m_backColor);
    ar >> m_backImage;
    ReadIntField(ar, m_fixed);
    ReadIntField(ar, m_itemList);
    // From version 420 on.
    if (v > 419) {
        ReadIntField(ar, m_isFirstLineItem);
        ReadIntField(ar, m_isAutoSort);
        ReadIntField(ar, m_firstView);
        ReadIntField(ar, m_printPropNo);
    }
    if (v > 429) {
        ar >> m_cgiFile >> m_cgiCsvFilePath >> m_cgiPath >> m_cgiHtmlFile >> m_cgiHtmlTitle >>
            m_perlPath >> m_cgiHtmlReturnUrl;
        ReadIntField(ar, m_cgiJcode);
        CString body;
        ar >> body;
        m_cgiHtmlBody.ParseBodyTag(body);
    }
    if (v > 460) {
        ReadColorField(ar, m_cgiItemColor);
        ReadColorField(ar, m_cgiBackColor);
        ar >> m_cgiReturn >> m_cgiHtmlTemplate;
        ReadIntField(ar, m_isCgiCardView);
        ar >> m_cgiHtmlCss >> m_cgiCss;
    }
    if (v > 519) {
        ReadIntField(ar, m_isHtmlColor);
        ReadIntField(ar, m_isHtmlClass);
        ar >> m_htmlTitleStr >> m_htmlCss >> m_htmlListTemplate >> m_htmlCardTemplate >>
            m_htmlFileName;
        ReadIntField(ar, m_htmlLinkItem);
    }
    if (v > 529) ReadIntField(ar, m_oldCursor);
    if (v > 629) {
        ar >> m_htmlParamUrl >> m_htmlParamTitle >> m_htmlParamStr;
        ReadIntField(ar, m_htmlParamCode);
        ReadIntField(ar, m_htmlParamPage);
        ReadIntField(ar, m_htmlParamCgi);
        ar >> m_htmlReturn >> m_htmlText >> m_htmlCTitle >> m_rtfOutFile >> m_rtfTemplateFile >>
            m_cgiCardTempFile >> m_cgiListTempFile >> m_readPass >> m_writePass >> m_netFileID >>
            m_cgiTitle >> m_cgiListMes >> m_cgiPassword;
        // Must follow the read of m_cgiPassword: a clear password from an older file is turned
        // into its verifier at once.
        KeepPasswordVerifier();
        ReadIntField(ar, m_form);
        // The style word is stored as a long and kept as its DWORD bits.
        m_cgiStyle = static_cast<DWORD>(ReadLong(ar));
        ReadIntField(ar, m_cgiPageMax);
        ReadIntField(ar, m_cgiStrCode);
        ReadIntField(ar, m_options);
        ReadIntField(ar, m_rowHeight);
        for (int& r : m_reservedInt) ReadIntField(ar, r);
    }
    {
        // The item records: read whole, but kept only as far as a card file can have items (a
        // file may hold any number, and those past the items are never used).
        const DWORD n = ar.ReadCount();
        std::vector<std::unique_ptr<CItemProperty>> items;
        // The reservation is capped, so a huge count in the file does not reserve memory for
        // records that are never kept.
        items.reserve(std::min<std::size_t>(n, kMaxItemRecords));
        CItemProperty passed;  // each record past them is read into it in turn
        for (DWORD i = 0; i < n; ++i) {
            // Records past the cap are still read, into the single spare object, so the archive
            // moves past them. For example, a count of kMaxItemRecords plus 3 keeps the cap and
            // reads the last 3 into passed.
            if (items.size() == kMaxItemRecords) {
                ar.ReadObjectInto(passed);
                continue;
            }
            // The object read is held by unique_ptr until the vector owns it, so it is freed if
            // emplace_back throws. ReadObject is given the class it is expected to produce.
            std::unique_ptr<CObject> read(ar.ReadObject(RUNTIME_CLASS(CItemProperty)));
            items.emplace_back(static_cast<CItemProperty*>(read.release()));
        }
        // Swapped in only after every record was read, so a failure part way leaves m_itemProps as
        // it was.
        m_itemProps.swap(items);
    }
    if (v > 419) {
        // The reserved object list: nothing is ever stored there.
        if (ar.ReadCount() != 0) ar.Fail(CArchiveException::badClass);
        // The list is emptied before the read, so the records read replace the old ones instead of
        // adding to them. Files up to version 419 leave the print settings untouched.
        m_printProps.RemoveAll();
        // The DefaultsHeld object lives to the end of this block, so it spans the whole read of
        // the print settings.
        const CPrintProp::DefaultsHeld defaults;
        m_printProps.SerializeObjects(ar, RUNTIME_CLASS(CPrintProp));
        EnsurePrintProps();
    }
    if (v > 599) {
        const CQueltSelect::DefaultsHeld defaults;
        // The filters are read before the sorts. If the filters fail, LoadGuarded rethrows and the
        // sorts are never read.
        LoadGuarded(ar, m_select, RUNTIME_CLASS(CQueltSelectSet),
                    "ファイル読み込み中、絞り込み条件の読み込みにエラーが発生しました");
        LoadGuarded(ar, m_sortSet, RUNTIME_CLASS(CQueltSortSet),
                    "ファイル読み込み中、保存した整列条件の読み込みにエラーが発生しました");
    }
    // Only version 700 archives carry layouts. Older files leave m_formSet as it was before the
    // read.
    if (v >= 700) {
        m_formSet.RemoveAll();
        m_formSet.SerializeObjects(ar, RUNTIME_CLASS(CFormSet));
    }
}

namespace {

// The lists hold nearly all of a large settings document: their parts are written and read on
// several threads, the larger ones (the layouts) first.
using Tasks = std::vector<std::function<void()>>;

void RunTasks(const Tasks& tasks) {
    // Calls tasks[t] for each index below tasks.size(). The vector is captured by reference, so it
    // must outlive the call.
    RunParallel(tasks.size(), [&](std::size_t t) { tasks[t](); });
}

// Adds tasks that call each(i) for every i below count, n at a time.
void AddGroups(Tasks& tasks, std::size_t count, std::size_t n,
               const std::function<void(std::size_t)>& each) {
    // Splits the range [0, count) into runs of n. For example, count 40 with n 16 gives the runs 0
    // to 16, 16 to 32 and 32 to 40. A count of 0 adds no task.
    for (std::size_t first = 0; first < count; first += n) {
        const std::size_t last = std::min(count, first + n);
        // The std::function is copied into each task by value, but the state it captures by
        // reference must outlive the tasks.
        tasks.push_back([each, first, last] {
            for (std::size_t i = first; i < last; ++i) each(i);
        });
    }
}

// The text of a list's array, for a member of an object whose members are at the depth.
template <class List>
std::string ListText(const List& list, int depth) {
    // The writer starts at the given depth, so the text fits where the caller inserts it.
    CJsonTextWriter w(depth);
    WriteJsonRecords(w, list);
    return w.TakeText();
}

// An array member of texts that other writers made at its elements' depth.
void InsertList(CJsonTextWriter& w, const char* key, std::vector<std::string>& texts) {
    w.Key(key);
    w.BeginArray();
    // Each text is moved into the writer and leaves behind a moved-from string, so the vector's
    // contents are spent after the call.
    for (std::string& text : texts) w.Insert(std::move(text));
    w.EndArray();
}

}  // namespace

// The scalars are written first, in a fixed order. The lists are then built on several tasks and
// inserted afterwards in a fixed order, whatever order the tasks finished in.
void CQueltProperty::WriteJson(CJsonTextWriter& w) const {
    w.BeginObject();
    w.Member("Property", m_property);
    w.Member("Title", m_title);
    w.Member("Author", m_author);
    w.Member("JsonFileName", m_jsonFileName);
    w.Member("BackColor", static_cast<UINT>(m_backColor));
    w.Member("BackImage", m_backImage);
    w.Member("Fixed", m_fixed);
    w.Member("ItemList", m_itemList);
    w.Member("IsFirstLineItem", m_isFirstLineItem);
    w.Member("IsAutoSort", m_isAutoSort);
    w.Member("FirstView", m_firstView);
    w.Member("PrintPropNo", m_printPropNo);
    w.Member("CgiFile", m_cgiFile);
    w.Member("CgiCsvFilePath", m_cgiCsvFilePath);
    w.Member("CgiPath", m_cgiPath);
    w.Member("CgiHtmlFile", m_cgiHtmlFile);
    w.Member("CgiHtmlTitle", m_cgiHtmlTitle);
    w.Member("PerlPath", m_perlPath);
    w.Member("CgiHtmlReturnUrl", m_cgiHtmlReturnUrl);
    w.Member("CgiJcode", m_cgiJcode);
    w.Member("CgiHtmlBody", m_cgiHtmlBody.BuildBodyTag(FALSE));
    w.Member("CgiItemColor", static_cast<UINT>(m_cgiItemColor));
    w.Member("CgiBackColor", static_cast<UINT>(m_cgiBackColor));
    w.Member("CgiReturn", m_cgiReturn);
    w.Member("CgiHtmlTemplate", m_cgiHtmlTemplate);
    w.Member("IsCgiCardView", m_isCgiCardView);
    w.Member("CgiHtmlCss", m_cgiHtmlCss);
    w.Member("CgiCss", m_cgiCss);
    w.Member("IsHtmlColor", m_isHtmlColor);
    w.Member("IsHtmlClass", m_isHtmlClass);
    w.Member("HtmlTitleStr", m_htmlTitleStr);
    w.Member("HtmlCss", m_htmlCss);
    w.Member("HtmlListTemplate", m_htmlListTemplate);
    w.Member("HtmlCardTemplate", m_htmlCardTemplate);
    w.Member("HtmlFileName", m_htmlFileName);
    w.Member("HtmlLinkItem", m_htmlLinkItem);
    w.Member("OldCursor", m_oldCursor);
    w.Member("HtmlParamUrl", m_htmlParamUrl);
    w.Member("HtmlParamTitle", m_htmlParamTitle);
    w.Member("HtmlParamStr", m_htmlParamStr);
    w.Member("HtmlParamCode", static_cast<UINT>(m_htmlParamCode));
    w.Member("HtmlParamPage", static_cast<UINT>(m_htmlParamPage));
    w.Member("HtmlParamCgi", static_cast<UINT>(m_htmlParamCgi));
    w.Member("HtmlReturn", m_htmlReturn);
    w.Member("HtmlText", m_htmlText);
    w.Member("HtmlCTitle", m_htmlCTitle);
    w.Member("RtfOutFile", m_rtfOutFile);
    w.Member("RtfTemplateFile", m_rtfTemplateFile);
    w.Member("CgiCardTempFile", m_cgiCardTempFile);
    w.Member("CgiListTempFile", m_cgiListTempFile);
    w.Member("ReadPass", m_readPass);
    w.Member("WritePass", m_writePass);
    w.Member("NetFileID", m_netFileID);
    w.Member("CgiTitle", m_cgiTitle);
    w.Member("CgiListMes", m_cgiListMes);
    w.Member("Form", m_form);
    w.Member("CgiStyle", static_cast<UINT>(m_cgiStyle));
    w.Member("CgiPageMax", static_cast<UINT>(m_cgiPageMax));
    w.Member("CgiStrCode", static_cast<UINT>(m_cgiStrCode));
    // The search CGI's password as its verifier, only when one is set.
    if (!m_cgiPassword.IsEmpty()) w.Member("CgiPassVerifier", m_cgiPassword);
    w.Member("Options", static_cast<UINT>(m_options));
    w.Member("RowHeight", static_cast<UINT>(m_rowHeight));
    const int depth = w.Depth();  // of the members; the lists' elements are one deeper
    // Each task writes only its own slot of the pre-sized vectors, so no two tasks touch the same
    // string.
    std::vector<std::string> items(m_itemProps.size());
    std::vector<std::string> layouts(static_cast<std::size_t>(m_formSet.GetSize()));
    std::string printProps, selects, sortSets;
    Tasks tasks;
    // One layout per task, because each layout can be large. Item records go 16 to a task because
    // each one is smaller.
    AddGroups(tasks, layouts.size(), 1, [&](std::size_t k) {
        CJsonTextWriter e(depth + 1);
        m_formSet[static_cast<int>(k)]->WriteJson(e);
        layouts[k] = e.TakeText();
    });
    // The print settings, filters and sorts are each turned into a whole array text on a task of
    // its own.
    tasks.push_back([&] { printProps = ListText(m_printProps, depth); });
    tasks.push_back([&] { selects = ListText(m_select, depth); });
    tasks.push_back([&] { sortSets = ListText(m_sortSet, depth); });
    AddGroups(tasks, items.size(), 16, [&](std::size_t i) {
        CJsonTextWriter e(depth + 1);
        e.Reserve(4096);  // an item record's text, about
        m_itemProps[i]->WriteJson(e);
        items[i] = e.TakeText();
    });
    RunTasks(tasks);
    // The keys follow the order in which the arrays are inserted here: ItemProps, PrintProps,
    // Select, SortSet and FormSet.
    InsertList(w, "ItemProps", items);
    w.Key("PrintProps");
    w.Insert(std::move(printProps));
    w.Key("Select");
    w.Insert(std::move(selects));
    w.Key("SortSet");
    w.Insert(std::move(sortSets));
    InsertList(w, "FormSet", layouts);
    w.EndObject();
}

std::vector<std::string> CQueltProperty::JsonDocument() const {
    // A writer made without a depth writes the outer object that wraps "prop".
    CJsonTextWriter w;
    w.BeginObject();
    w.Key("prop");
    WriteJson(w);
    w.EndObject();
    std::vector<std::string> blocks = w.TakeBlocks();
    // The final line end is added to the last block of text.
    blocks.back() += '\n';
    return blocks;
}

void CQueltProperty::FromJson(const JsonNode& o) {
    m_property = JsonGetInt(o, "Property");
    m_title = JsonGetText(o, "Title");
    m_author = JsonGetText(o, "Author");
    m_jsonFileName = JsonGetText(o, "JsonFileName");
    // The colours are stored as unsigned numbers, matching the UINT casts in WriteJson.
    m_backColor = JsonGetUInt(o, "BackColor");
    m_backImage = JsonGetText(o, "BackImage");
    m_fixed = JsonGetInt(o, "Fixed");
    m_itemList = JsonGetInt(o, "ItemList");
    m_isFirstLineItem = JsonGetInt(o, "IsFirstLineItem");
    m_isAutoSort = JsonGetInt(o, "IsAutoSort");
    m_firstView = JsonGetInt(o, "FirstView");
    m_printPropNo = JsonGetInt(o, "PrintPropNo");
    m_cgiFile = JsonGetText(o, "CgiFile");
    m_cgiCsvFilePath = JsonGetText(o, "CgiCsvFilePath");
    m_cgiPath = JsonGetText(o, "CgiPath");
    m_cgiHtmlFile = JsonGetText(o, "CgiHtmlFile");
    m_cgiHtmlTitle = JsonGetText(o, "CgiHtmlTitle");
    m_perlPath = JsonGetText(o, "PerlPath");
    m_cgiHtmlReturnUrl = JsonGetText(o, "CgiHtmlReturnUrl");
    m_cgiJcode = JsonGetInt(o, "CgiJcode");
    m_cgiHtmlBody.ParseBodyTag(JsonGetText(o, "CgiHtmlBody"));
    m_cgiItemColor = JsonGetUInt(o, "CgiItemColor");
    m_cgiBackColor = JsonGetUInt(o, "CgiBackColor");
    m_cgiReturn = JsonGetText(o, "CgiReturn");
    m_cgiHtmlTemplate = JsonGetText(o, "CgiHtmlTemplate");
    m_isCgiCardView = JsonGetInt(o, "IsCgiCardView");
    m_cgiHtmlCss = JsonGetText(o, "CgiHtmlCss");
    m_cgiCss = JsonGetText(o, "CgiCss");
    m_isHtmlColor = JsonGetInt(o, "IsHtmlColor");
    m_isHtmlClass = JsonGetInt(o, "IsHtmlClass");
    m_htmlTitleStr = JsonGetText(o, "HtmlTitleStr");
    m_htmlCss = JsonGetText(o, "HtmlCss");
    m_htmlListTemplate = JsonGetText(o, "HtmlListTemplate");
    m_htmlCardTemplate = JsonGetText(o, "HtmlCardTemplate");
    m_htmlFileName = JsonGetText(o, "HtmlFileName");
    m_htmlLinkItem = JsonGetInt(o, "HtmlLinkItem");
    m_oldCursor = JsonGetInt(o, "OldCursor");
    m_htmlParamUrl = JsonGetText(o, "HtmlParamUrl");
    m_htmlParamTitle = JsonGetText(o, "HtmlParamTitle");
    m_htmlParamStr = JsonGetText(o, "HtmlParamStr");
    m_htmlParamCode = static_cast<int>(JsonGetUInt(o, "HtmlParamCode"));
    m_htmlParamPage = static_cast<int>(JsonGetUInt(o, "HtmlParamPage"));
    m_htmlParamCgi = static_cast<int>(JsonGetUInt(o, "HtmlParamCgi"));
    m_htmlReturn = JsonGetText(o, "HtmlReturn");
    m_htmlText = JsonGetText(o, "HtmlText");
    m_htmlCTitle = JsonGetText(o, "HtmlCTitle");
    m_rtfOutFile = JsonGetText(o, "RtfOutFile");
    m_rtfTemplateFile = JsonGetText(o, "RtfTemplateFile");
    m_cgiCardTempFile = JsonGetText(o, "CgiCardTempFile");
    m_cgiListTempFile = JsonGetText(o, "CgiListTempFile");
    m_readPass = JsonGetText(o, "ReadPass");
    m_writePass = JsonGetText(o, "WritePass");
    m_netFileID = JsonGetText(o, "NetFileID");
    m_cgiTitle = JsonGetText(o, "CgiTitle");
    m_cgiListMes = JsonGetText(o, "CgiListMes");
    m_form = JsonGetInt(o, "Form");
    m_cgiStyle = JsonGetUInt(o, "CgiStyle");
    m_cgiPageMax = static_cast<int>(JsonGetUInt(o, "CgiPageMax"));
    m_cgiStrCode = static_cast<int>(JsonGetUInt(o, "CgiStrCode"));
    // The verifier key is read into the password member, and the next call converts it if the file
    // held a clear value.
    m_cgiPassword = JsonGetText(o, "CgiPassVerifier");
    KeepPasswordVerifier();
    m_options = static_cast<int>(JsonGetUInt(o, "Options"));
    m_rowHeight = static_cast<int>(JsonGetUInt(o, "RowHeight"));

    // The arrays are found first: a node is looked into by one thread at a time.
    std::vector<JsonNode> itemNodes, layoutNodes;
    // Elements past kMaxItemRecords are not taken, the same cap that the archive read uses.
    for (const JsonNode element : JsonGetArray(o, "ItemProps")) {
        if (itemNodes.size() == kMaxItemRecords) break;  // past any card file's items
        itemNodes.push_back(element);
    }
    // Every layout element is taken, with no cap.
    for (const JsonNode element : JsonGetArray(o, "FormSet")) layoutNodes.push_back(element);
    // The three arrays are looked up here, before any task runs, so each task only reads its own
    // node.
    const JsonNode printNode = JsonGetArray(o, "PrintProps");
    const JsonNode selectNode = JsonGetArray(o, "Select");
    const JsonNode sortNode = JsonGetArray(o, "SortSet");
    // Pre-sized so each task fills only its own slot.
    std::vector<std::unique_ptr<CItemProperty>> items(itemNodes.size());
    std::vector<std::unique_ptr<CFormSet>> layouts(layoutNodes.size());
    Tasks tasks;
    AddGroups(tasks, layouts.size(), 1, [&](std::size_t k) {
        auto layout = std::make_unique<CFormSet>();
        layout->FromJson(layoutNodes[k]);
        layouts[k] = std::move(layout);
    });
    // These records take defaults from the profile and texts shared by all, which one thread at
    // a time may use: they are read in one task (the others touch neither).
    OwningArray<CPrintProp> printProps;
    OwningArray<CQueltSelectSet> selects;
    OwningArray<CQueltSortSet> sortSets;
    // All three lists are read in this one task, one after another. The DefaultsHeld objects are
    // scoped to the print settings and filter reads, and the sorts are read outside both.
    tasks.push_back([&] {
        {
            const CPrintProp::DefaultsHeld defaults;
            JsonToRecords(printNode, printProps);
        }
        {
            const CQueltSelect::DefaultsHeld defaults;
            JsonToRecords(selectNode, selects);
        }
        JsonToRecords(sortNode, sortSets);
    });
    AddGroups(tasks, items.size(), 16, [&](std::size_t i) {
        auto prop = std::make_unique<CItemProperty>();
        prop->FromJson(itemNodes[i]);
        items[i] = std::move(prop);
    });
    // Nothing is moved into the members until all tasks have finished, so the record is not
    // changed while they run.
    RunTasks(tasks);
    m_itemProps.swap(items);
    m_printProps = std::move(printProps);
    m_select = std::move(selects);
    m_sortSet = std::move(sortSets);
    OwningArray<CFormSet> formSet;
    // Each owned layout is moved into the array in order, so layout k stays at index k.
    formSet.Reserve(static_cast<int>(layouts.size()));
    for (auto& layout : layouts) formSet.Add(std::move(layout));
    m_formSet = std::move(formSet);
    // An empty PrintProps array gets a default setting, and an index out of range is reset. For
    // example, PrintPropNo 2 with one print setting gives 0.
    EnsurePrintProps();
}

void CQueltProperty::KeepPasswordVerifier() {
    // An empty value stays empty, meaning no password. A value that is already a verifier is left
    // as it is, so calling this twice changes nothing.
    if (!m_cgiPassword.IsEmpty() && !IsPasswordVerifier(m_cgiPassword))
        m_cgiPassword = MakePasswordVerifier(m_cgiPassword);
}
