// TfrmCBRconfig, "Configurações da Cobrança": the company's one row of bank-slip settings
// (CBR_CONFIG): the bank and collection type, the beneficiary's account, the slip texts, the CNAB
// layout, the remittance and return folders and the first slip number.
#pragma once

#include "finance/BaseCBR.h"

#include "platform/db/Query.h"

#include <QString>
#include <QStringList>

namespace core {
class TDados;
}

namespace finance {

class TfrmCBRconfig : public TfrmDefaultCadastro {
public:
    explicit TfrmCBRconfig(core::TDados &dados);

    static QString caption() { return QStringLiteral("Configurações da Cobrança"); }
    // The "Tipo" choices: the slip component's 62 collection-type names, stored as shown.
    static const QStringList &Tipos();
    static QStringList Layouts() { return {QStringLiteral("CNAB 240"), QStringLiteral("CNAB 400")}; }
    // <program folder>/Boleto/<sub> ("" for the Boleto folder itself).
    static QString PastaBoleto(const QString &sub = {});

    // The current company's row: nothing is stored until Confirmar.
    db::Query qryDefault;

    // On creation: the folders Boleto, Boleto/Remessa, Boleto/Retorno and Boleto/Backup.
    void FormCreate();
    // The company's row, or a new one with its defaults when it has none.
    void FormShow();
    // A folder picked for DIRENVIA, DIRRECEBE or DIRRECEBEBKP.
    void DefinePasta(const QString &coluna, const QString &pasta);

private:
    void novaLinha();
    core::TDados &m_dados;
};

} // namespace finance
