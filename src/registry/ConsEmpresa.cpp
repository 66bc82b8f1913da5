// The company list: search per column, rights, and the company form for new and changed rows.
#include "registry/ConsEmpresa.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "registry/Cadastro.h"
#include "registry/Empresa.h"

#include "platform/db/SqlTemplate.h"

#include <cmath>

namespace registry {

namespace {

// Lists the companies, filtered and ordered by one column, and opens the company form over that
// list. idx picks the column for the search, the order and the marked title, so kCampos, the
// titles and the widths must keep the same order. FormCreate reads the rights the two buttons
// depend on, and FormShow then runs the first search. A title click, typed text and a closed form
// all end in localiza(), which rebuilds the query from edtLoc and idx.
const QString kModelo = QStringLiteral(" Select * from empresa  where codigo>0 /*where*/ /*ordem*/");
const char *const kCampos[] = {"CODIGO", "FANTASIA", "RAZAO", "CIDADE", "CNPJ", "IE"};

} // namespace

TfrmConsEmpresa::TfrmConsEmpresa(core::TDados &dados) : qryEmpresa(dados.Conexao), m_dados(dados)
{
    qryEmpresa.setReadOnly(true);
}

const QStringList &TfrmConsEmpresa::titulosColunas()
{
    static const QStringList titulos = {QStringLiteral("Código"), QStringLiteral("Fantasia"), QStringLiteral("Razão"),
                                        QStringLiteral("Cidade"), QStringLiteral("CNPJ"), QStringLiteral("IE")};
    return titulos;
}

QList<int> TfrmConsEmpresa::largurasColunas(int largura)
{
    QList<int> larguras;
    // Each share is rounded by itself: a width of 1000 gives 60, 270, 270, 180, 110 and 110. Other
    // widths can add up to a few pixels more or less than the screen.
    for (double parte : {0.06, 0.27, 0.27, 0.18, 0.11, 0.11})
        larguras << int(std::lround(largura * parte));
    return larguras;
}

QString TfrmConsEmpresa::titulo(int c) const
{
    return (c == idx ? QStringLiteral(">>") : QString()) + titulosColunas().value(c);
}

void TfrmConsEmpresa::FormCreate()
{
    m_dados.Habilitacoes(m_dados.aMenu, QStringLiteral("frmConsEmpresa"));
    db::Query &r = m_dados.qryPermissoesBotao;
    const auto direito = [&r](const char *flag) {
        // A closed or empty rights query grants nothing; only the letter S in the first row does.
        if (!r.active() || r.isEmpty())
            return false;
        r.first();
        return r.fieldByName(QLatin1String(flag)).asString() == QLatin1String("S");
    };
    // The right is kept apart from the visibility, because cxNovoClick hides the button while the
    // form is open and aposForm needs the right to bring it back.
    cxNovoVisivel = m_novoPermitido = direito("INCLUIR");
    bbAlterarVisivel = direito("EDITAR");
}

void TfrmConsEmpresa::FormShow()
{
    core::reabre(m_dados.qryCidade);
    db::Query &parametros = m_dados.qryConfig;
    parametros.close();
    parametros.paramByName(QStringLiteral("ID")).setAsInteger(m_dados.idEmpresa);
    parametros.open();
    DBGrid1TitleClick(0);
}

void TfrmConsEmpresa::DBGrid1TitleClick(int coluna)
{
    if (coluna < 0 || coluna >= titulosColunas().size())
        return;
    idx = coluna;
    captionLocalizar = QStringLiteral("F5 | Localizar <<") + titulosColunas().at(idx) + QStringLiteral(">>");
    foco = QStringLiteral("edtLoc");
    localiza();
}

void TfrmConsEmpresa::edtLocChange(const QString &texto)
{
    edtLoc = texto;
    localiza();
}

bool TfrmConsEmpresa::edtLocKeyPress(QChar c) const
{
    if (idx != 0)
        return true;
    return c.isDigit() || c == u'\b' || c == u'\t' || c == u'\r' || c == u'\x1b';
}

void TfrmConsEmpresa::localiza()
{
    // The column name can be joined into the SQL because it comes from the fixed table; the typed
    // text is bound as a parameter. idx must stay within 0 to 5 here.
    const QString campo = QLatin1String(kCampos[idx]);
    const QString t = edtLoc.trimmed();
    db::Clause clausula;
    if (!t.isEmpty()) {
        if (idx == 0) {
            bool ok = false;
            const qlonglong n = t.toLongLong(&ok);
            // Text that is not a number binds a null, and a comparison with null matches no row,
            // so the list comes back empty instead of failing.
            clausula = db::Clause(QStringLiteral(" and CODIGO = :busca"), {{QStringLiteral("busca"), ok ? QVariant(n) : QVariant()}});
        } else {
            // CNPJ and IE are always matched from their beginning.
            const QString parte = idx <= 3 && PesquisaPorParte(m_dados) ? QStringLiteral("%") : QString();
            // With "sil" typed under RAZAO this binds "%sil%" when the search by part is on and
            // "sil%" when it is off.
            clausula = db::Clause(QStringLiteral(" and ") + campo + QStringLiteral(" like :busca"),
                                  {{QStringLiteral("busca"), parte + t + QStringLiteral("%")}});
        }
    }
    // The order follows the filter in the same clause, so both land in the where slot of kModelo.
    // With no text typed the clause is the order alone.
    clausula += db::Clause(QStringLiteral(" order by ") + campo);
    db::applyTemplate(qryEmpresa, kModelo, {{QStringLiteral("where"), clausula}});
    qryEmpresa.open();
    qryEmpresa.first();
}

// The row must be prepared before this call, because the form's FormShow reads the PIX key from
// it.
void TfrmConsEmpresa::mostra(TfrmEmpresa &form)
{
    form.FormShow();
    if (mostraEmpresa)
        mostraEmpresa(form);
}

bool TfrmConsEmpresa::cxNovoClick()
{
    if (!cxNovoVisivel)
        return false;
    cxNovoVisivel = false; // the button is off while the form is open
    aposForm([this] {
        TfrmEmpresa form(m_dados);
        form.FormCreate();
        form.novo(m_dados.Numerador(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {}));
        mostra(form);
    });
    return true;
}

bool TfrmConsEmpresa::bbAlterarClick()
{
    if (!bbAlterarVisivel)
        return false;
    // Without a current row there is nothing to change, so the click only searches again. It still
    // answers true, since false means the right is missing.
    if (!qryEmpresa.active() || qryEmpresa.isEmpty()) {
        localiza();
        return true;
    }
    // The code is copied before the form opens, because localiza() reopens the list afterwards and
    // goes to its first row; the locate below returns to this company.
    const int codigo = int(core::campo(qryEmpresa, "CODIGO").asInteger());
    aposForm([this, codigo] {
        TfrmEmpresa form(m_dados);
        form.FormCreate();
        form.edita(codigo);
        mostra(form);
    });
    qryEmpresa.locate(QStringLiteral("CODIGO"), codigo);
    return true;
}

void TfrmConsEmpresa::aposForm(const std::function<void()> &abreForm)
{
    // The list shows the database as the form left it, also when the form raised an error.
    const auto depois = [this] {
        cxNovoVisivel = m_novoPermitido;
        localiza();
        foco = QStringLiteral("edtLoc");
    };
    try {
        abreForm();
    } catch (...) {
        depois();
        throw;
    }
    depois();
}

} // namespace registry
