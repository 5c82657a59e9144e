// brivonlocalizer: the language-pack editor. Started by hand without arguments; an installer sets
// the administration code with `brivonlocalizer --set-admin-code`, which reads it from standard
// input so that it never stands on a command line.
#include <QApplication>
#include <QPointer>
#include <QTextStream>
#include <cstdio>

#include "companions/localizer/LocalizerModule.h"
#include "companions/localizer/frmLocalizator.h"
#include "core/TerminationSignals.h"
#include "shell/Startup.h"

namespace {

int setAdministrationCode(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    brivon::SetRegistryRoots();
    QTextStream in(stdin);
    QString code = in.readLine();
    QString error;
    const bool stored = brivon::localizer::SetAdministrationCode(code, &error);
    code.fill(QChar(u'\0'));
    if (!stored) {
        std::fprintf(stderr, "brivonlocalizer: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    std::fprintf(stdout, "The administration code is set.\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && qstrcmp(argv[1], "--set-admin-code") == 0)
        return setAdministrationCode(argc, argv);
    if (argc > 1) {
        std::fprintf(stderr, "usage: brivonlocalizer [--set-admin-code < code]\n");
        return 2;
    }
    QApplication app(argc, argv);
    brivon::SetRegistryRoots();
    // The instructions close before the editor opens: that is not the end of the program.
    app.setQuitOnLastWindowClosed(false);
    // A system shutdown ends the editor as its "Exit" does, also while it is still opening.
    QPointer<brivon::localizer::frmLocalizator> editor;
    bool ending = false;
    brivon::EndOnTerminationSignals([&editor, &ending] {
        ending = true;
        if (editor)
            editor->ExitLocalizer();
        else
            QCoreApplication::exit(0);  // the instructions' window, or the opening under way
    });
    editor = brivon::localizer::StartLocalizer();
    if (ending) {
        if (editor) editor->ExitLocalizer();
        return 0;
    }
    app.setQuitOnLastWindowClosed(true);
    return app.exec();
}
