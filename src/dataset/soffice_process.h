#pragma once
// A LibreOffice of our own: a headless soffice on a private profile folder and a private pipe
// name, so that a LibreOffice the user is running is never reached. The profile, its temporary
// files and the pipe are unique to one object and removed with it; whatever is still running
// then is killed, the whole process tree with it.
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <string>

namespace corvane {

class PrivateSoffice {
public:
    // Prepares the private profile folder. Throws std::runtime_error when it cannot.
    PrivateSoffice();
    ~PrivateSoffice();
    PrivateSoffice(const PrivateSoffice&) = delete;
    PrivateSoffice& operator=(const PrivateSoffice&) = delete;

    // Starts `soffice` listening on the private pipe. Throws std::runtime_error when it cannot.
    void start(const std::string& soffice);

    const std::string& pipe_name() const { return pipe_; }
    // The folder for temporary files of this run (removed with the object).
    std::string scratch_dir() const;

    // True once the engine has ended; waits at most `wait`.
    bool wait_finished(std::chrono::milliseconds wait);
    // After the engine ended: whether it ended cleanly, and a description of how it ended.
    bool ended_cleanly() const;
    std::string how_it_ended() const;

    // Kills soffice and every process it started.
    void kill_tree();

private:
    void remove_pipes() const;

    QTemporaryDir dir_;
    std::string pipe_;
    QString profile_url_;
    QProcess process_;
    qint64 pid_ = 0;
    bool started_ = false;
};

}  // namespace corvane
