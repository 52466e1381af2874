#pragma once
// The user manual window ManualWindow ("HELP"): the manual "didoz_ozivi_varoze.pdf" in an embedded
// PDF viewer that fills the window. The manual is loaded once, when the window is created;
// showing the window again does not reload it. A manual that cannot be found or read leaves
// the viewer empty and says so in the window.

#include <QWidget>

class QLabel;
class QPdfDocument;
class QPdfView;

namespace rove {

// The manual's file name; it is looked up like every data file (FindDataFile).
inline constexpr const char* kManualFileName = "didoz_ozivi_varoze.pdf";

class ManualWindow : public QWidget {
    Q_OBJECT
public:
    // Loads the manual from the given path; an empty path means none was found.
    explicit ManualWindow(const QString& manualPath, QWidget* parent = nullptr);

    QPdfView* viewer() const { return AcroPDF1_; }
    QPdfDocument* document() const { return document_; }

    // Shows the window non-modal and brings it to the front; the first time, centred on the
    // screen.
    void present();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showLoadProblem(const QString& text);

    QPdfDocument* document_ = nullptr;
    QPdfView* AcroPDF1_ = nullptr;
    QLabel* problem_ = nullptr;
    bool placed_ = false;
};

} // namespace rove
