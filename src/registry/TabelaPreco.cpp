// Price tables: per company, searched by code, name prefix or a minimum surcharge.
#include "registry/TabelaPreco.h"

#include "core/Dados.h"

#include "platform/base/Currency.h"

namespace registry {

namespace {
Definicao definicaoTabelaPreco()
{
    Definicao d;
    d.caption = QStringLiteral("Tabela de Preço");
    d.componente = QStringLiteral("frmTabelaPreco");
    d.menu = QStringLiteral("MnTabelaPreco");
    d.tabela = QStringLiteral("TABELA_PRECO");
    // The FKEMPRESA condition keeps the list to one company. The marker at the end is where search
    // conditions go, so they must begin with "and".
    d.modelo = QStringLiteral("select * from Tabela_preco where FKEMPRESA=:id /*where*/");
    d.porEmpresa = true;
    // A search on ACRESCIMO is a lower bound: 5 lists the tables with a surcharge of 5 or more.
    d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), Busca::Codigo, 90},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), Busca::Inicio, 360},
                 {QStringLiteral("ACRESCIMO"), QStringLiteral("Acréscimo"), Busca::MaiorIgual, 110, QStringLiteral("#,##0.00")}};
    d.relatorio = QStringLiteral("RelTabelaPreco.fr3");
    d.datasetRelatorio = QStringLiteral("frxDBTabela");
    d.escSaiDaLista = true;
    return d;
}
} // namespace

TfrmTabelaPreco::TfrmTabelaPreco(core::TDados &dados) : Cadastro(dados, dados.qryTabPreco, definicaoTabelaPreco()) {}

void TfrmTabelaPreco::novaLinha(db::Dataset &linha)
{
    linha.fieldByName(QStringLiteral("ATIVO")).setAsString(QStringLiteral("S"));
    linha.fieldByName(QStringLiteral("ACRESCIMO")).setAsCurrency(base::Currency());
    // The list selects by FKEMPRESA, so a row without the company would be stored but never
    // listed. ACRESCIMO starts at zero rather than null.
    linha.fieldByName(QStringLiteral("FKEMPRESA")).setAsInteger(empresa());
}

} // namespace registry
