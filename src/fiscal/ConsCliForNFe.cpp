// The NF-e recipient picker: active customers and suppliers, one bound condition per search.
#include "fiscal/ConsCliForNFe.h"

#include "core/Dados.h"
#include "platform/base/Error.h"
#include "platform/db/SqlTemplate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fiscalutil/Documento.h"

using namespace Qt::StringLiterals;

namespace fiscal {

namespace {

// PESSOA.CNPJ is stored with its mask: the search compares its characters without punctuation.
const QString kSql =
    u"select * from (select CODIGO, RAZAO, FANTASIA, CNPJ, "
    "replace(replace(replace(replace(CNPJ, '.', ''), '/', ''), '-', ''), ' ', '') as CNPJ_DIGITOS from PESSOA "
    "where (CLI = :sim or FORN = :sim) and ATIVO = :sim) where 1 = 1 /*where*/ order by CODIGO"_s;

} // namespace

TfrmConsCliForNFe::TfrmConsCliForNFe(core::TDados &dados) : qryPessoas(dados.Conexao), m_dados(dados)
{
    qryPessoas.setReadOnly(true);
}

const QStringList &TfrmConsCliForNFe::tiposBusca()
{
    static const QStringList t{u"Código"_s, u"Razão"_s, u"Fantasia"_s, u"CNPJ"_s};
    return t;
}

const QStringList &TfrmConsCliForNFe::titulos() { return tiposBusca(); }

const QStringList &TfrmConsCliForNFe::campos()
{
    static const QStringList c{u"CODIGO"_s, u"RAZAO"_s, u"FANTASIA"_s, u"CNPJ"_s};
    return c;
}

void TfrmConsCliForNFe::cbTipoChange(int tipo)
{
    // An index outside Codigo..Cnpj falls back to Codigo, so the value kept here is a valid index
    // into campos(), which localiza relies on when it calls at().
    tipoBusca = tipo >= Codigo && tipo <= Cnpj ? tipo : Codigo;
    edtLocChange(QString());
}

void TfrmConsCliForNFe::edtLocChange(const QString &texto)
{
    edtLoc = texto.toUpper().left(kTamanhoBusca);
    localiza();
}

bool TfrmConsCliForNFe::edtLocKeyPress(QChar c) const
{
    // These control keys are let through before the digit tests: Backspace is not a digit, so it
    // would otherwise be refused while searching by code.
    if (c == u'\b' || c == u'\t' || c == u'\r' || c == u'\n')
        return true;
    if (tipoBusca == Codigo)
        return c.isDigit();
    // The limit below 128 admits A to Z but refuses accented letters such as "Ç", which isLetter()
    // alone would accept.
    if (tipoBusca == Cnpj)
        return c.isDigit() || (c.isLetter() && c.unicode() < 128);
    return true;
}

void TfrmConsCliForNFe::localiza()
{
    // Closing first means that each early return below leaves the query inactive, which Confirmar
    // answers with its message instead of choosing a row from the previous search.
    qryPessoas.close();
    const QString t = edtLoc.trimmed();
    if (t.isEmpty())
        return;
    db::Clause filtro;
    switch (tipoBusca) {
    case Codigo: {
        bool ok = false;
        // toInt also fails on a number too large for an int: "99999999999" leaves the list closed
        // rather than searching for code 0.
        const int codigo = t.toInt(&ok);
        if (!ok)
            return;
        filtro = db::Clause(u" and CODIGO = :busca"_s, {{u"busca"_s, codigo}});
        break;
    }
    case Cnpj:
        // The typed text loses its mask like the stored column does, so "12.345" is searched as
        // "%12345%" and matches anywhere in the number.
        filtro = db::Clause(u" and CNPJ_DIGITOS like :busca"_s, {{u"busca"_s, u"%"_s + fiscalutil::documentoSemPontuacao(t) + u"%"_s}});
        break;
    default:
        // Only the column name is joined into the SQL, and it comes from the fixed list in
        // campos(); the typed text travels as the bound value.
        filtro = db::Clause(u" and "_s + campos().at(tipoBusca) + u" like :busca"_s, {{u"busca"_s, u"%"_s + t + u"%"_s}});
    }
    try {
        db::applyTemplate(qryPessoas, kSql, {{u"where"_s, filtro}});
        // kSql uses :sim three times, so this one value serves CLI, FORN and ATIVO.
        qryPessoas.paramByName(u"sim"_s).setAsString(u"S"_s);
        qryPessoas.open();
    } catch (const base::Error &) {
        // A search that cannot run leaves the list empty, without a message.
        qryPessoas.close();
    }
}

bool TfrmConsCliForNFe::Confirmar()
{
    // After a blank or non-numeric code search the query is closed, not just empty, so both states
    // are tested before a field is read. On refusal iCodigo keeps its earlier value.
    if (!qryPessoas.active() || qryPessoas.isEmpty()) {
        ui::dialogs().information(u"Nenhum Cliente/Fornecedor Selecionado."_s);
        return false;
    }
    iCodigo = qryPessoas.fieldByName(u"CODIGO"_s).asInteger();
    return true;
}

} // namespace fiscal
