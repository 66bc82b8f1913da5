// The recipient screen.
#include "transport/Destinatario.h"

#include "core/Dados.h"

namespace transport {

using namespace Qt::StringLiterals;

namespace {
// Describes the recipient table to the shared registration screen: the definition carries the
// query, columns, messages and report, and the constructor passes it to CadastroParte, which
// supplies the behaviour.
registry::Definicao definicaoDestinatario()
{
    registry::Definicao d;
    d.caption = u"Destinatario"_s;
    d.componente = u"frmDestinatario"_s;
    d.menu = u"MnDestinatario"_s;
    d.tabela = u"CTE_DESTINATARIO"_s;
    // The rows are limited to one company through :id, in step with porEmpresa below.
    d.modelo = u"SELECT * FROM CTE_DESTINATARIO where FK_EMPRESA=:id /*where*/"_s;
    d.porEmpresa = true;
    d.colunas = {{u"CODIGO"_s, u"Código"_s, registry::Busca::Codigo, 80},
                 {u"NOME"_s, u"Nome"_s, registry::Busca::Parte, 420}};
    d.campoNome = u"NOME"_s;
    d.msgNome = u"Digite NOME!"_s;
    d.relatorio = u"RelDestinatario.fr3"_s;
    d.datasetRelatorio = u"frxDBDestinatario"_s;
    d.perguntaAoCancelar = u"Tem Certeza de que deseja sair do cadastro de Destinatário?"_s;
    return d;
}
} // namespace

// The definition is built anew for each screen, so no two screens share one.
TfrmDestinatario::TfrmDestinatario(core::TDados &dados)
    : CadastroParte(dados, definicaoDestinatario(), {u"NOME"_s, u"PESSOA"_s, u"CIDADE"_s, u"ID_CIDADE"_s},
                    RegraIE::ExcetoZeroOuVazio)
{
}

} // namespace transport
