#pragma once
// Records every value a progress bar takes during a run, with the maximum it
// had at that moment, and checks the run moved it: more than two distinct
// values, the maximum reached, and the bar left full or back at its minimum.
#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QSet>
#include <gtest/gtest.h>

namespace tarimo::teste {

class RegistroProgresso {
public:
    explicit RegistroProgresso(QProgressBar* barra = nullptr) { acompanha(barra); }

    // Follows this bar from now on, its current value first (a bar that lives
    // only during the run: its last state is kept after it is gone).
    void acompanha(QProgressBar* barra) {
        barra_ = barra;
        if (!barra)
            return;
        anota(barra->value());
        QObject::connect(barra, &QProgressBar::valueChanged, barra, [this](int v) { anota(v); });
    }

    const QList<int>& valores() const { return valores_; }
    void limpa() {
        valores_.clear();
        chegouAoMaximo_ = false;
    }

    // gtest checks; `onde` names the run in the failure.
    void confere(const char* onde) const {
        ASSERT_TRUE(acompanhou_) << onde;
        const QSet<int> distintos(valores_.cbegin(), valores_.cend());
        EXPECT_GT(distintos.size(), 2) << onde << ": " << texto();
        EXPECT_TRUE(chegouAoMaximo_) << onde << ": " << texto();
        if (barra_) {
            final_ = barra_->value();
            minimo_ = barra_->minimum();
            maximo_ = barra_->maximum();
        }
        EXPECT_TRUE(final_ <= minimo_ || final_ == maximo_)
            << onde << ": ficou em " << final_ << " de " << minimo_ << ".." << maximo_;
    }

private:
    void anota(int v) {
        acompanhou_ = true;
        valores_ << v;
        final_ = v;
        minimo_ = barra_->minimum();
        maximo_ = barra_->maximum();
        if (v == maximo_ && v > minimo_)
            chegouAoMaximo_ = true;
    }

    std::string texto() const {
        std::string t;
        for (int v : valores_)
            t += std::to_string(v) + ' ';
        return t;
    }

    QPointer<QProgressBar> barra_;
    QList<int> valores_;
    bool chegouAoMaximo_ = false;
    bool acompanhou_ = false;
    mutable int final_ = 0, minimo_ = 0, maximo_ = 0;
};

} // namespace tarimo::teste
