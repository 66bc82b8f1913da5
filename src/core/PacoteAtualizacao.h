// The updater's package: a zip archive checked entry by entry, unpacked into a staging folder and
// moved over the program's folder as a whole.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace core {

class PacoteAtualizacao {
public:
    // Opens and checks the archive: throws base::Error when it cannot be read as a zip or when
    // an entry would land outside the folder it is unpacked into (an absolute name, a drive, a
    // ".." step, a symbolic link). `programas` names the executables of the system.
    PacoteAtualizacao(const QString &arquivo, const QStringList &programas);

    // The files of the package, relative, with '/' between folders.
    const QStringList &arquivos() const { return m_arquivos; }

    // Unpacks every entry below `pasta` (which exists and is empty); throws base::Error. The
    // modes the archive recorded are not kept (a package could make a program world-writable):
    // executables get 0755 (the programs, ELF files and entries marked executable), other files
    // 0644, folders 0755.
    void extrai(const QString &pasta) const;

    // Installs the files unpacked in `preparada` into `programa`. A file of the package where
    // `programa` has a folder of that name, or a folder of the package (or of a file's path)
    // where it has a file, is refused with base::Error before anything moves: replacing one
    // with the other would throw away what the folder held (the database backups, say). Then
    // each executable of
    // `executaveis` that the package replaces takes its name followed by "(a)" (an older file of
    // that name is deleted), then every file takes its place. When a file cannot be placed,
    // everything moved so far goes back and base::Error is thrown: the folder holds the old
    // release or the new one, never a mix. `reserva` (an empty folder on the same file system)
    // keeps the replaced files while this runs.
    void instala(const QString &preparada, const QString &programa, const QStringList &executaveis,
                 const QString &reserva) const;

    // Whether `nome` (an entry's name) stays inside the folder it is unpacked into.
    static bool nomeSeguro(const QString &nome);

private:
    struct Entrada {
        QString nome;
        bool pasta = false;
        quint32 modo = 0; // Unix permission bits when the archive recorded them
    };
    void verificaDestino(const QString &programa) const;
    bool executavel(const Entrada &e, const QString &extraido) const;

    QString m_arquivo;
    QStringList m_programas;
    std::vector<Entrada> m_entradas;
    QStringList m_arquivos;
};

} // namespace core
