/*
 * Builds a dialog of fixed size on one grid of six rows. The constructor makes the grid,
 * createTexts fills the rows and createButtons puts its column beside the warning in row 5, so the
 * two must agree on row and column numbers. A click on the system-information button looks the
 * program up in the registry afresh and starts it detached, so that it outlives both the dialog
 * and Tagmill. A failed lookup and a failed start end in the same message.
 */
#include "shell/aboutdialog.h"

#include "data/fonts.h"
#include "shell/messagebox.h"
#include "shell/programicon.h"
#include "shell/registry.h"
#include "shell/windowowner.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
QLabel* label(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// A path breaks after each separator when it is wider than the box.
QString breakable(const QString& path)
{
    QString text = QDir::toNativeSeparators(path);
    text.replace(QDir::separator(), QString(QDir::separator()) + QChar(0x200B));
    return text;
}

// The system-information program that the registry names, or no text.
QString systemInformationProgram()
{
    // The first key holds the program's whole path, which is returned as it stands; if it names no
    // file, the start fails and the caller says so.
    QString program;
    if (readRegistryText(RegistryRoot::LocalMachine,
                         QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"),
                         program))
        return program;
    // The second key holds only a folder, so the file name is added and the file must exist before
    // the path is returned.
    QString folder;
    if (readRegistryText(RegistryRoot::LocalMachine,
                         QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                         QStringLiteral("MSINFO"), folder)) {
        const QString path = folder + QDir::separator() + QStringLiteral("MSINFO32.EXE");
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}
} // namespace

// The application version set in runTagmill comes from the same three macros, so the two agree.
QVersionNumber AboutDialog::programVersion()
{
    return QVersionNumber(TAGMILL_VERSION_MAJOR, TAGMILL_VERSION_MINOR, TAGMILL_VERSION_PATCH);
}

AboutDialog::AboutDialog(const QString& databaseFile, const QVersionNumber& version, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(WindowNames::About);
    setWindowTitle(QStringLiteral("Tagmill"));
    // CustomizeWindowHint turns off the default title bar hints, leaving only the title and the
    // close button asked for here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    auto* layout = new QGridLayout(this);
    // The dialog takes the layout's size hint and cannot be resized, so the fixed widths of the
    // wrapped labels decide where their lines break and how wide the dialog gets.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(6);
    createTexts(layout, databaseFile, version);
    createButtons(layout);
}

// The picture, name, version, purpose and database file above the line, the
// warning below.
void AboutDialog::createTexts(QGridLayout* layout, const QString& databaseFile, const QVersionNumber& version)
{
    auto* icon = label(QStringLiteral("picIcon"), QString(), this);
    icon->setPixmap(QPixmap::fromImage(ProgramIcon::picture(32)));
    icon->setFixedSize(icon->sizeHint());
    auto* title = label(QStringLiteral("lblTitle"), QStringLiteral("Tagmill"), this);
    title->setFont(Fonts::screenSong(12));
    // A missing part of a version reads as 0: a version given as 2.1 is shown as 2.1.0.
    auto* versionLabel = label(QStringLiteral("lblVersion"),
                               QStringLiteral("版本 %1.%2.%3")
                                   .arg(version.majorVersion())
                                   .arg(version.minorVersion())
                                   .arg(version.microVersion()),
                               this);
    auto* description = label(QStringLiteral("lblDescription"),
                              QStringLiteral("主要用于饮片行业的标签(合格证)的打印,以节减工作人员的工作量,"
                                             "是一套专业的辅助软件"),
                              this);
    description->setWordWrap(true);
    description->setFixedWidth(360);
    auto* database =
        label(QStringLiteral("lblDatabase"), QStringLiteral("数据库文件：") + breakable(databaseFile), this);
    database->setWordWrap(true);
    database->setFixedWidth(360);
    // The tooltip has the path without the invisible break characters.
    database->setToolTip(QDir::toNativeSeparators(databaseFile));

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* warning = label(QStringLiteral("lblDisclaimer"),
                          QStringLiteral("警告：本软件受著作权法保护。未经许可，不得复制、"
                                         "传播本软件的全部或部分。\n\n"
                                         "技术支持与升级服务请与软件供应商联系。"),
                          this);
    warning->setWordWrap(true);
    warning->setFixedWidth(340);

    // The picture spans the four text rows in column 0 and the line spans all three columns. The
    // warning takes only columns 0 and 1, because column 2 of its row is left for the buttons.
    layout->addWidget(icon, 0, 0, 4, 1, Qt::AlignTop);
    layout->addWidget(title, 0, 1);
    layout->addWidget(versionLabel, 1, 1);
    layout->addWidget(description, 2, 1);
    layout->addWidget(database, 3, 1);
    layout->addWidget(line, 4, 0, 1, 3);
    layout->addWidget(warning, 5, 0, 1, 2, Qt::AlignTop);
    layout->setRowMinimumHeight(4, 24);
}

void AboutDialog::createButtons(QGridLayout* layout)
{
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* sysInfo = new QPushButton(QStringLiteral("系统信息(&S)..."), this);
    sysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    for (QPushButton* b : {ok, sysInfo})
        b->setMinimumWidth(110);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(sysInfo);
    // The stretch takes up the spare height, keeping both buttons at the top beside a taller
    // warning.
    buttons->addStretch();
    layout->addLayout(buttons, 5, 2);

    // Enter presses the default button; Esc rejects, which closes the
    // dialog like the button does.
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    connect(sysInfo, &QPushButton::clicked, this, &AboutDialog::startSystemInformation);
    ok->setFocus();
}

void AboutDialog::startSystemInformation()
{
    const QString program = systemInformationProgram();
    // An empty path skips the start and goes straight to the message. The path is passed apart
    // from the empty argument list, so spaces in it do not split it into arguments.
    if (program.isEmpty() || !QProcess::startDetached(program, {}))
        MessageBox::information(this, QStringLiteral("此时系统信息不可用"));
}
