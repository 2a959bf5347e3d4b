#pragma once

#include <QWidget>
#include <functional>

class GridModel;
class QTableView;

// Form1, "打印设置": the sheet settings (bbsz: four margins and the font
// size of all boxes) and the position of every box (bqsz) in two grids.
// Every cell is stored when its editing ends, so the next print uses it.
class PrintSettingsWindow : public QWidget
{
    Q_OBJECT
public:
    // Makes the window with both tables loaded. When they cannot be read the
    // failure is shown and no window is made.
    static PrintSettingsWindow* open();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PrintSettingsWindow();
    void createModels();
    void createGrids(QWidget* outerFrame);
    void createWarningAndMap(QWidget* outerFrame);
    void load();
    void tellLater(const std::function<void(QWidget*)>& show);

    GridModel* m_positions = nullptr; // Adodc1
    GridModel* m_settings = nullptr;  // Adodc2
    QTableView* m_positionGrid = nullptr;
    QTableView* m_settingsGrid = nullptr;
};
