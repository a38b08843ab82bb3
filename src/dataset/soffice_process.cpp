/*
 * Runs a headless LibreOffice in isolation. The constructor builds a temporary folder holding a
 * profile with fixed settings and a scratch folder. start launches soffice on that profile,
 * listening on a randomly named pipe. Callers then use pipe_name and scratch_dir, poll
 * wait_finished, and read ended_cleanly or how_it_ended. The destructor kills the whole process
 * tree and deletes leftover pipe files; the temporary folder goes after that, since dir_ is
 * destroyed last. profile_url_ is set only by start, so remove_pipes does nothing for an object
 * that never started.
 */
#include "dataset/soffice_process.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QUrl>

#include <filesystem>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif

namespace corvane {

namespace {

// Settings of the private profile: no lock files beside the workbook (a killed engine would leave
// them in the user's folder), no autosave or recovery data, no macros.
constexpr char kProfileSettings[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="UseLocking" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Recovery/AutoSave"><prop oor:name="Enabled" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Recovery/RecoveryInfo"><prop oor:name="Enabled" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="DisableMacrosExecution" oor:op="fuse"><value>true</value></prop></item>
</oor:items>
)";

// The process id plus a 64-bit random value in hexadecimal keeps separate objects and separate
// runs from sharing a pipe name: corvane_filldown_, the pid, an underscore, then up to 16 hex
// digits.
std::string unique_pipe_name() {
    auto* rng = QRandomGenerator::system();
    return "corvane_filldown_" + std::to_string(QCoreApplication::applicationPid()) + "_" +
           QString::number(rng->generate64(), 16).toStdString();
}

}  // namespace

// QTemporaryDir fills the XXXXXX with a unique suffix and creates the folder. Each failure below
// throws, so a constructed object has its profile and scratch folders and the settings file in
// place.
PrivateSoffice::PrivateSoffice() : dir_(QDir::tempPath() + "/corvane-filldown-XXXXXX"), pipe_(unique_pipe_name()) {
    if (!dir_.isValid()) throw std::runtime_error("impossibile creare la cartella temporanea di LibreOffice");
    QDir root(dir_.path());
    if (!root.mkpath("profile/user") || !root.mkpath("tmp"))
        throw std::runtime_error("impossibile creare il profilo privato di LibreOffice");
    // The settings go into the user part of the profile before soffice ever starts, so the first
    // launch already runs with them.
    QFile settings(root.filePath("profile/user/registrymodifications.xcu"));
    if (!settings.open(QIODevice::WriteOnly) || settings.write(kProfileSettings) < 0)
        throw std::runtime_error("impossibile scrivere il profilo privato di LibreOffice");
}

// The engine is killed before the pipe files are removed, so no process of ours is left to use
// them. dir_, declared first, is destroyed after this body, taking the profile and the scratch
// folder with it.
PrivateSoffice::~PrivateSoffice() {
    kill_tree();
    remove_pipes();
}

std::string PrivateSoffice::scratch_dir() const { return QDir(dir_.path()).filePath("tmp").toStdString(); }

void PrivateSoffice::start(const std::string& soffice) {
    const QDir root(dir_.path());
    // The fully encoded file URL of the profile folder, passed as UserInstallation. remove_pipes
    // hashes this exact string to name the profile pipe, so both must see the same value.
    profile_url_ = QUrl::fromLocalFile(root.filePath("profile")).toString(QUrl::FullyEncoded);
    const QStringList args = {
        "--headless", "--invisible", "--norestore", "--nolockcheck", "--nodefault", "--nologo",
        "-env:UserInstallation=" + profile_url_,
        QString::fromStdString("--accept=pipe,name=" + pipe_ + ";urp;StarOffice.ComponentContext"),
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", root.filePath("tmp"));  // its temporary files go with the profile
    process_.setProcessEnvironment(env);
    // All three standard streams go to the null device, so unread output never piles up in a pipe
    // and any read of input gets end of file.
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    // Its own session and process group: the whole tree can be killed at once.
    process_.setChildProcessModifier([] { ::setsid(); });
#endif
    process_.start(QString::fromStdString(soffice), args);
    // Waits up to 30 seconds for the launch itself, not for the engine to listen on the pipe. On
    // timeout or failure the message carries QProcess's error text.
    if (!process_.waitForStarted(30000))
        throw std::runtime_error("impossibile avviare LibreOffice (" + soffice + "): " + process_.errorString().toStdString());
    // Thanks to setsid, this pid is also the process group id on Unix, which kill_tree relies on.
    pid_ = process_.processId();
    started_ = true;
}

bool PrivateSoffice::wait_finished(std::chrono::milliseconds wait) {
    // An engine that was never started counts as finished, so callers can wait without checking
    // first. The wait is narrowed to int because QProcess takes an int.
    if (!started_ || process_.state() == QProcess::NotRunning) return true;
    return process_.waitForFinished(static_cast<int>(wait.count()));
}

bool PrivateSoffice::ended_cleanly() const {
    // Meaningful only after the engine has ended. A normal exit with a non-zero code counts as
    // unclean.
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

std::string PrivateSoffice::how_it_ended() const {
    // A crash exit, such as the one after kill_tree's SIGKILL, is reported as a signal
    // interruption; any other ending is reported by its code, e.g. "codice 1".
    if (process_.exitStatus() == QProcess::CrashExit) return "interrotto da un segnale";
    return "codice " + std::to_string(process_.exitCode());
}

void PrivateSoffice::kill_tree() {
    // A second call returns at once, because started_ is cleared at the end.
    if (!started_) return;
#ifdef Q_OS_UNIX
    // The group outlives its leader while any member lives, so this reaches the stragglers too.
    ::kill(static_cast<pid_t>(-pid_), SIGKILL);
#else
    // taskkill /T also ends the children, found from soffice's pid, so it runs only while soffice
    // itself is alive.
    if (process_.state() != QProcess::NotRunning)
        QProcess::execute("taskkill", {"/T", "/F", "/PID", QString::number(pid_)});
#endif
    // A last kill of soffice alone for whatever is still running, then a wait of up to 10 s so the
    // process has ended before the object goes.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(10000);
    }
    started_ = false;
}

void PrivateSoffice::remove_pipes() const {
#ifdef Q_OS_UNIX
    // A killed engine leaves its pipes behind: ours, and the one LibreOffice names after the
    // profile (the MD5 of its URL in UTF-16, each byte in hexadecimal without padding).
    if (profile_url_.isEmpty()) return;
    // utf16() exposes the QString's code units in memory and size()*2 is their byte count, so the
    // digest covers the URL as UTF-16 bytes in the machine's byte order.
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char*>(profile_url_.utf16()), profile_url_.size() * 2), QCryptographicHash::Md5);
    std::string profile_pipe = "SingleOfficeIPC_";
    // A byte 0x0A yields "a" and 0xFF yields "ff", so the name's length depends on the digest.
    for (const char byte : digest) profile_pipe += QString::number(static_cast<unsigned char>(byte), 16).toStdString();
    // The pipe files are named OSL_PIPE_, the user id, an underscore, then the pipe name. Both
    // temporary folders are tried, and the error_code overload keeps a missing file from throwing
    // inside the destructor.
    const std::string prefix = "OSL_PIPE_" + std::to_string(::getuid()) + "_";
    std::error_code ec;
    for (const char* folder : {"/tmp", "/var/tmp"})
        for (const std::string& name : {pipe_, profile_pipe})
            std::filesystem::remove(std::filesystem::path(folder) / (prefix + name), ec);
#endif
}

}  // namespace corvane
