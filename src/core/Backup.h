// TfrmBackup: the database backup screen's logic. Proposes a target file stamped with the date
// and time, runs the server's backup service and collects its progress lines.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace core {

class TDados;

class TfrmBackup {
public:
    explicit TfrmBackup(TDados &dados);

    // "dd mm yyyy hh nn ss.fbk": the year keeps a backup from overwriting one of another year.
    static QString nomeArquivo(const QDateTime &quando);

    // Show: the places list, the proposed target and the origin.
    void FormShow();
    // A place chosen from the list (its text).
    void ComboBox1Change(const QString &local);
    // F10 | Executar: nothing when the origin, the place or the target is blank; otherwise the
    // backup, its progress lines and "Backup concluído com sucesso!", or "Erro a gerar backup".
    void CxExecutarClick();
    void IBBackupProgress(const QString &linha);
    // The places a backup can go: the roots of this computer's mounted volumes, "/" first among
    // them (it holds the program's folder). A database on another server offers only that
    // server's side (see Edit2).
    QStringList tbDriveLetters() const;
    // The file the service writes, as the database server sees it.
    QString destino() const;
    // True when the database is on another computer: paths are then the server's.
    bool bancoRemoto() const;

    QString edtbanco;          // Origem
    QStringList locais;        // the list of ComboBox1
    QString ComboBox1;         // chosen place
    QString Edit2;             // path and file name on that place
    QStringList Memo;
    bool CxExecutarEnabled = true;

    // Called after every change of Memo or of the run button, so the window can repaint.
    std::function<void()> aoMudar;
    // The data module the screen works on (its window activation and lists use it).
    TDados &dados() const { return m_dados; }

private:
    QString pastaBackup() const;
    void mudou() const;

    TDados &m_dados;
};

} // namespace core
