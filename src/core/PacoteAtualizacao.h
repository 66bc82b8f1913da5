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
    // ".." step, a symbolic link).
    explicit PacoteAtualizacao(const QString &arquivo);

    // The files of the package, relative, with '/' between folders.
    const QStringList &arquivos() const { return m_arquivos; }

    // Unpacks every entry below `pasta` (which exists and is empty); throws base::Error.
    void extrai(const QString &pasta) const;

    // Installs the files unpacked in `preparada` into `programa`: first each executable of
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
    QString m_arquivo;
    std::vector<Entrada> m_entradas;
    QStringList m_arquivos;
};

} // namespace core
