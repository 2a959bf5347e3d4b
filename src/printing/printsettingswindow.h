#pragma once

#include "data/sheetsettingsstore.h"
#include "printing/labelstock.h"
#include "printing/length.h"
#include "printing/sheetlayout.h"

#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>
#include <optional>

class GridModel;
class PrintQueue;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class QUndoStack;
class SheetPicture;
struct StockArrangement;

// Form1, "打印设置": the sheet settings (bbsz: four margins and the font
// size of all boxes) and the position of every box (bqsz) in two grids.
// Every cell is stored when its editing ends, so the next print uses it.
//
// Beside the grids, a picture of the sheet with the first sixteen queued
// labels, where boxes and labels are dragged and nudged into place; the
// label stock the sheet is printed on, the sheet arranged on it, the
// alignment page and the printer correction. Moves and cell edits are
// stored at once and undone one by one, back to how the window was opened.
class PrintSettingsWindow : public QWidget
{
    Q_OBJECT
public:
    // Makes the window with both tables loaded, showing the queue's first
    // labels and, for labels the queue does not fill, the caption of each
    // line. When the tables cannot be read the failure is shown and no
    // window is made.
    static PrintSettingsWindow* open(PrintQueue& queue, const QStringList& captions);
    ~PrintSettingsWindow() override;

    QUndoStack* undoStack() const { return m_undo; }

    // Moves boxes from where they are stored by this much (whole twips), as
    // a drag or a nudge does: checked as a typed position is, all stored or
    // none. A refusal or a failure is shown. True when stored.
    bool moveBoxes(const QVector<int>& boxes, Length down, Length across);
    // Stores new places for `boxes`, set by `place` from what is stored,
    // through the checked path of a cell edit, as one undoable step named
    // `step`. A refusal, or a failure followed by `notStored`, is told and
    // the stored sheet shown again; false then.
    bool storePlaces(const QVector<int>& boxes, const BoxPositionStore::Placer& place,
                     const QString& notStored, const QString& step);

    // Shows what is stored: the position grid read anew where positions
    // changed, and the picture.
    void showStoredPositions();
    void showStoredSheet();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PrintSettingsWindow(PrintQueue& queue, const QStringList& captions);
    void createModels();
    void createGrids(QWidget* outerFrame);
    void createWarningAndMap(QWidget* outerFrame);
    QGroupBox* createStockFrame();
    QWidget* createTools();
    QWidget* createPictureColumn();
    void createUndoActions();
    void load();
    void tellLater(const std::function<void(QWidget*)>& show);

    // The grid and the picture show the same box.
    int boxOfRow(int row) const;
    void selectRowOf(int box);
    void showPosition();

    // The label stock.
    LabelStock typedStock() const;
    void storeTypedStock();
    void chooseStock(const LabelStock& stock);
    void showStock();

    // "按标签纸排列": a preview in the picture, stored on confirm.
    std::optional<StockArrangement> arrangement();
    void arrange();
    void saveArrangement();
    void endArrangement();

    void printAlignmentPage();
    void correctPrinter();
    void showCorrection();

    PrintQueue& m_queue;
    QStringList m_captions;
    SheetLayout m_layout;
    std::optional<LabelStock> m_stock;
    QUndoStack* m_undo = nullptr;
    bool m_pickingInPicture = false;

    GridModel* m_positions = nullptr; // Adodc1
    GridModel* m_settings = nullptr;  // Adodc2
    QTableView* m_positionGrid = nullptr;
    QTableView* m_settingsGrid = nullptr;
    QWidget* m_legacy = nullptr; // the grids, the warning and the map

    QComboBox* m_stockName = nullptr;
    QVector<QDoubleSpinBox*> m_stockNumbers;
    QGroupBox* m_stockFrame = nullptr;
    QWidget* m_tools = nullptr;
    QLabel* m_correction = nullptr;

    QPushButton* m_undoButton = nullptr;
    QPushButton* m_redoButton = nullptr;
    SheetPicture* m_picture = nullptr;
    QLabel* m_position = nullptr;
    QFrame* m_arrangementBar = nullptr;
    QLabel* m_arrangementText = nullptr;
};
