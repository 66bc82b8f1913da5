// TfrmScript: the SQL console's logic. Runs the statements a support person typed, after
// offering a backup, all in one transaction that is rolled back when one of them fails.
#pragma once

#include <QString>

#include <functional>

namespace core {

class TDados;

class TfrmScript {
public:
    static QString aviso()
    {
        return QStringLiteral("ATENÇÃO!!! ANTES DE EXECUTAR O CAMANDO SQL FAÇA O BACKUP DO SISTEMA.");
    }

    explicit TfrmScript(TDados &dados) : m_dados(dados) {}
    TDados &dados() const { return m_dados; }

    QString MemoSql;
    QString lblMsg;

    // "Executar SQL": clears the status, opens the backup screen through `abreBackup` (whatever
    // happens there, even a failure), then runs the script.
    void Button1Click(const std::function<void()> &abreBackup);
    // Runs MemoSql: every statement or none. Success: commit and "SQL executado com sucesso!";
    // a failure rolls back and shows the database's text; an empty script runs nothing and
    // says so. True when the statements were committed.
    bool executaScript();

private:
    TDados &m_dados;
};

} // namespace core
