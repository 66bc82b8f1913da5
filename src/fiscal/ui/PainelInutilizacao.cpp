// The number-voiding panel of the fiscal lists.
#include "fiscal/ui/PainelInutilizacao.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace fiscalui {

using namespace Qt::StringLiterals;

// Builds the voiding form and moves its six texts in and out as one list. The list's order is the
// contract between mostra, valores and the templates in the header: index 0 is the justification
// and 5 the last number.
PainelInutilizacao::PainelInutilizacao(const QString &titulo, QWidget *parent) : QGroupBox(titulo, parent)
{
    auto *f = new QFormLayout(this);
    const auto campo = [&](const char *nome, const QString &rotulo, bool soDigitos) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        // The pattern also accepts an empty field. It limits typing only: setText in mostra is not
        // checked by it.
        if (soDigitos)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d*"_s), e));
        f->addRow(rotulo, e);
        return e;
    };
    edtJustificativa = campo("edtJustificativa", u"Justificativa"_s, false);
    edtAno = campo("edtAno", u"Ano"_s, true);
    edtAno->setReadOnly(true);
    edtModelo = campo("edtModelo", u"Modelo"_s, true);
    edtSerie = campo("edtSerie", u"Série"_s, true);
    edtInicial = campo("edtInicial", u"Número Inicial"_s, true);
    edtFinal = campo("edtFinal", u"Número Final"_s, true);
    btnEnviar = new QPushButton(u"Enviar"_s, this);
    btnEnviar->setObjectName(u"btnEnviarInutilizacao"_s);
    btnFechar = new QPushButton(u"Fechar"_s, this);
    auto *b = new QHBoxLayout;
    b->addWidget(btnEnviar);
    b->addWidget(btnFechar);
    f->addRow(b);
}

// value(i) gives an empty string past the end of the list, so a short list clears the remaining
// fields.
void PainelInutilizacao::mostra(const QStringList &v)
{
    QLineEdit *const campos[] = {edtJustificativa, edtAno, edtModelo, edtSerie, edtInicial, edtFinal};
    for (int i = 0; i < 6; ++i)
        campos[i]->setText(v.value(i));
}

// Must return the fields in the order mostra writes them, because le picks them by index 0 to 5.
QStringList PainelInutilizacao::valores() const
{
    return {edtJustificativa->text(), edtAno->text(), edtModelo->text(),
            edtSerie->text(),         edtInicial->text(), edtFinal->text()};
}

} // namespace fiscalui
