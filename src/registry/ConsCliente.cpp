// The customer picker: its own query, bound to the session's company, active customers only.
#include "registry/ConsCliente.h"

#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/db/SqlTemplate.h"

namespace registry {

// Finds and picks an active customer of the session's company. A click on a title chooses the
// search column, and each change of the text runs Localiza again, which rebuilds the query from
// sSQL. DBGrid1DblClick copies the current row into iCodCliente, sRazao and sFantasia, which the
// caller can use once it returns true.
TfrmConsCliente::TfrmConsCliente(core::TDados &dados) : qryClientes(dados.Conexao), m_dados(dados)
{
    qryClientes.setReadOnly(true);
    sSQL = QStringLiteral("select * from PESSOA where empresa=:empresa and cli=:cli and ativo=:ativo /*where*/ ");
    iCodCliente = 0;
    db::Query e(dados.Conexao);
    e.setSql(QStringLiteral("select RAZAO from EMPRESA where CODIGO=:id"));
    e.paramByName(QStringLiteral("id")).setAsInteger(dados.idEmpresa);
    e.open();
    razaoEmpresa = e.isEmpty() ? QString() : e.field(0).asString();
}

QStringList TfrmConsCliente::titulos()
{
    // Must keep the same order and length as campos(), since idx selects from both.
    return {QStringLiteral("Código"), QStringLiteral("Razão/Nome"), QStringLiteral("Fantasia/Apelido"), QStringLiteral("CPF/CNPJ"),
            QStringLiteral("IE"), QStringLiteral("Endereço"), QStringLiteral("Município"), QStringLiteral("UF")};
}

QStringList TfrmConsCliente::campos()
{
    return {QStringLiteral("CODIGO"), QStringLiteral("RAZAO"), QStringLiteral("FANTASIA"), QStringLiteral("CNPJ"),
            QStringLiteral("IE"), QStringLiteral("ENDERECO"), QStringLiteral("MUNICIPIO"), QStringLiteral("UF")};
}

QString TfrmConsCliente::titulo(int c) const
{
    // value() yields an empty text for a column out of range, where at() would not be allowed.
    return c == idx ? QStringLiteral(">>") + titulos().value(c) : titulos().value(c);
}

void TfrmConsCliente::FormShow()
{
    DBGrid1TitleClick(0);
}

void TfrmConsCliente::DBGrid1TitleClick(int coluna)
{
    if (coluna < 0 || coluna >= campos().size())
        return;
    // Cleared so that a text typed for the old column does not filter the new one.
    edtLoc.clear();
    idx = coluna;
    captionLocalizar = QStringLiteral("F6 | Localizar <<") + titulos().at(idx) + QStringLiteral(">>");
    Localiza();
}

void TfrmConsCliente::edtLocChange(const QString &texto)
{
    edtLoc = texto;
    Localiza();
}

void TfrmConsCliente::Localiza()
{
    db::Clause filtro;
    const QString t = edtLoc.trimmed();
    if (!t.isEmpty()) {
        // Column 0 is CODIGO, compared as a number; the other columns are searched as text. Moving
        // it in campos() means changing this test too.
        if (idx == 0) {
            bool ok = false;
            const qlonglong n = t.toLongLong(&ok);
            // A text that is not a whole number binds a null, which equals no code, so the grid
            // comes up empty.
            filtro = db::Clause(QStringLiteral(" and CODIGO = :busca"), {{QStringLiteral("busca"), ok ? QVariant(n) : QVariant()}});
        } else {
            // Anywhere in the text, whatever the company's search setting.
            filtro = db::Clause(QStringLiteral(" and ") + campos().at(idx) + QStringLiteral(" like :busca"),
                                {{QStringLiteral("busca"), QStringLiteral("%") + edtLoc + QStringLiteral("%")}});
        }
    }
    try {
        // The template sets the statement first, because the parameters bound next belong to it.
        // The filter begins with " and " since sSQL already has conditions.
        db::applyTemplate(qryClientes, sSQL, {{QStringLiteral("where"), filtro}});
        qryClientes.paramByName(QStringLiteral("empresa")).setAsInteger(m_dados.idEmpresa);
        qryClientes.paramByName(QStringLiteral("cli")).setAsString(QStringLiteral("S"));
        qryClientes.paramByName(QStringLiteral("ativo")).setAsString(QStringLiteral("S"));
        qryClientes.open();
    } catch (const base::Error &) {
        // A search that cannot run shows an empty grid, without a message.
        qryClientes.close();
    }
}

bool TfrmConsCliente::DBGrid1DblClick()
{
    if (!qryClientes.active() || qryClientes.isEmpty())
        return false;
    const int codigo = qryClientes.fieldByName(QStringLiteral("CODIGO")).asInteger();
    // 0 is the value iCodCliente starts with, so a row without a positive code is not accepted as
    // a choice.
    if (codigo <= 0)
        return false;
    // Written only after the checks, so a refused double click leaves the earlier choice
    // untouched.
    iCodCliente = codigo;
    sRazao = qryClientes.fieldByName(QStringLiteral("RAZAO")).asString();
    sFantasia = qryClientes.fieldByName(QStringLiteral("FANTASIA")).asString();
    return true;
}

} // namespace registry
