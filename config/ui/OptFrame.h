// TOptFrame, the base of every option page, and the table that maps a page kind to the class of
// its page. Only one page exists at a time; the main window creates it, calls InitPage once, and
// StorePage before the page goes and before a save, an export or the restrictions viewer.
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "config/engine/OptionTree.h"
#include "platform/PageFrame.h"

namespace gv {

class TOptFrame : public PageFrame {
public:
    explicit TOptFrame(PageKind kind, int bodyTemplate = 0) : kind_(kind), bodyTemplate_(bodyTemplate) {}

    PageKind kind() const noexcept { return kind_; }
    int bodyTemplate() const noexcept { return bodyTemplate_; }

    // Binds the page to its node, shows the node's picture (from `titleIcons`, taken as an icon)
    // and text in the title bar, then LoadPage, then ends the description update the main window
    // began. Never overridden.
    void InitPage(TreeNode* node, HICON titleIcon);
    // The page's controls into the node's record. Empty in the base.
    virtual void StorePage() {}
    // The node's record into the controls, and the page's description into the memo.
    virtual void LoadPage() {}

    // The node the page shows; null once a reload removed it (the page must then be freed
    // without storing).
    TreeNode* Node = nullptr;
    void detachNode() noexcept { Node = nullptr; }

protected:
    // The node's record of type T; a record of that type is created when the node has none yet.
    template <class T>
    T& record() {
        if (!Node) throw std::logic_error("The page has no node !");
        if (T* r = Node->dataAs<T>()) return *r;
        auto fresh = std::make_unique<T>();
        T& ref = *fresh;
        Node->setData(std::move(fresh));
        return ref;
    }

private:
    PageKind kind_;
    int bodyTemplate_;
};

// Creates the page for a kind. Kinds without a registered class get an empty page of that kind
// (title, picture and an empty description), until their page is built.
using PageFactory = std::function<std::unique_ptr<TOptFrame>()>;
void RegisterPage(PageKind kind, PageFactory factory);
void UnregisterPage(PageKind kind);
std::unique_ptr<TOptFrame> CreatePage(PageKind kind);

// The page class name the program uses for a kind ("TSectionFrame", "TSpyTab", ...).
const wchar_t* PageClassName(PageKind kind) noexcept;

}  // namespace gv
