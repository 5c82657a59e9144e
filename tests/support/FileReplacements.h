#pragma once
// Counts the files a folder had replaced by a save-and-rename (a temporary file moved over the
// name), per name, from the kernel's own notices (inotify): each one is a write of the whole file
// and its flush to disk.
#include <sys/inotify.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

namespace brivon::test {

class FileReplacements {
public:
    explicit FileReplacements(const QString& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_fd >= 0) inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO);
    }
    ~FileReplacements() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileReplacements(const FileReplacements&) = delete;
    FileReplacements& operator=(const FileReplacements&) = delete;

    bool watching() const { return m_fd >= 0; }
    // How many times `name` was replaced since the last take(); seen() tells of the other
    // names of that same span.
    int take(const QString& name) {
        read();
        m_last = m_seen;
        m_seen.clear();
        return m_last.value(name);
    }
    int seen(const QString& name) const { return m_last.value(name); }

private:
    void read() {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0) return;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len > 0) ++m_seen[QFile::decodeName(e->name)];
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
    }

    int m_fd = -1;
    QHash<QString, int> m_seen, m_last;
};

}  // namespace brivon::test
