// The transport desk's fixture.
#include "CTeFixture.h"

#include "core/Dados.h"

namespace transporttest {

using namespace Qt::StringLiterals;

// The base SetUp comes first because it supplies `dados`, which the later steps use. The NF-e
// module is built last and takes `*dados` by reference, so it must not outlive it.
void CTeTest::SetUp()
{
    SigninTest::SetUp();
    empresa(1, u"TRANSPORTES BOA VIAGEM"_s);
    empresa(2, u"BOA VIAGEM FILIAL"_s);
    executa(u"update EMPRESA set CIDADE='FLORIANOPOLIS', ID_CIDADE=4205407, CEP='88010000', UF='SC', "
            "PESQUISA_POR_PARTE='N' where CODIGO=1"_s);
    usuario(1, u"ADMIN"_s, u"SEGREDO"_s, true, true);
    dados->idEmpresa = 1;
    dados->idUsuario = 1;
    executa(u"update or insert into VENDAS_PARAMETROS (EMPRESA, UF, CTE_SERIE, CTE_NUMERO, CRYPTLIB, HTTPLIB, XMLSIGN) "
            "values (1, 'SC', '1', 150, '1', '1', '1') matching (EMPRESA)"_s);
    executa(u"update CONFIG set EMPRESA='SOFTWARE CASA', FONE1='(48)3333-1111', FONE2='(48)99999-2222', "
            "SITE='www.softwarecasa.com.br'"_s);
    nfe = std::make_unique<fiscal::TdmNFe>(*dados);
    // janela() static-casts what this factory returns, so it has to keep making JanelaGravada;
    // each one made adds 1 to janelasCriadas.
    nfe->CriarJanelaStatus = [this] { return std::make_unique<JanelaGravada>(janelasCriadas); };
}

void CTeTest::executa(const QString &sql, const QVariantMap &params)
{
    dados->Conexao.execSQL(sql, params);
    dados->Conexao.commit();
}

void CTeTest::direitoTela(const QString &menu, const QString &flags)
{
    // Screen numbers run 900, 901 and so on, one per call. Deleting by TELA as well lets a
    // repeated menu replace its earlier TELAS row.
    const int t = m_proximaTela++;
    executa(u"delete from PEMISSOES where FKTELA=:T"_s, {{u"T"_s, t}});
    executa(u"delete from TELAS where CODIGO=:T or TELA=:M"_s, {{u"T"_s, t}, {u"M"_s, menu}});
    tela(t, menu, menu, 1, 0);
    direito(1, t, flags);
}

} // namespace transporttest
