// The published matched-loss points per catalogue row, their fit, and the text for a
// frequency beyond the data.
#include "coax/attenuation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "coax/catalogue.h"
#include "tests/support/same_single.h"

namespace durvo {
namespace {

// Every sourced row: a source, a fit with both coefficients at least 0 that meets every
// published point within 5%, over the range of its points.
TEST(Attenuation, EverySourcedRowIsMetWithinFivePercent) {
  ASSERT_FALSE(loss_data_rows().empty());
  for (const LossData& data : loss_data_rows()) {
    SCOPED_TRACE("row " + std::to_string(data.row));
    EXPECT_FALSE(data.source.empty());
    const std::optional<LossFit> fit = matched_loss_fit(data.row);
    ASSERT_TRUE(fit.has_value());
    EXPECT_GE(fit->k1, 0.0f);
    EXPECT_GE(fit->k2, 0.0f);
    EXPECT_SAME_SINGLE(fit->min_mhz, data.points.front().mhz);
    EXPECT_SAME_SINGLE(fit->max_mhz, data.points.back().mhz);
    for (const LossPoint& point : data.points) {
      SCOPED_TRACE(std::to_string(point.mhz) + " MHz");
      const double fitted = matched_loss_db_per_100ft(*fit, point.mhz);
      EXPECT_LE(std::fabs(fitted - point.db_per_100ft) / point.db_per_100ft, 0.05);
    }
  }
}

TEST(Attenuation, RG58CRG174AndRG213HaveData) {
  for (int row : {23, 38, 45}) {
    SCOPED_TRACE(row);
    EXPECT_NE(loss_data(row), nullptr);
  }
}

// RG-213/U (row 45), 50 to 850 MHz: k1 = 0.18891774, k2 = 0.00233481 by least squares, and
// 2.664 dB per 100 ft at 150 MHz, where the table gives 2.70.
TEST(Attenuation, WorkedValueAtAPublishedFrequency) {
  const std::optional<LossFit> fit = matched_loss_fit(45);
  ASSERT_TRUE(fit.has_value());
  EXPECT_SAME_SINGLE(fit->k1, 0x1.82e74ep-3f);
  EXPECT_SAME_SINGLE(fit->k2, 0x1.320754p-9f);
  EXPECT_SAME_SINGLE(matched_loss_db_per_100ft(*fit, 150), 0x1.54fd6p+1f);
}

TEST(Attenuation, RowsWithoutDataSaySo) {
  // No coax type, a row no source was found for, an open-wire row, a user's own line, and
  // an index that is no row.
  for (int row : {0, 1, 61, coax_rows, coax_rows + 5, -1}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(loss_data(row), nullptr);
    EXPECT_FALSE(matched_loss_fit(row).has_value());
  }
  EXPECT_FALSE(no_loss_data_text.empty());
}

TEST(Attenuation, BeyondTheData) {
  const std::optional<LossFit> fit = matched_loss_fit(2);  // Belden 9258: 1 to 1000 MHz
  ASSERT_TRUE(fit.has_value());
  struct Case {
    float mhz;
    std::string text;
  };
  const Case cases[] = {
      {0.5f, "beyond the data: 1-1000 MHz"},
      {1, ""},
      {146, ""},
      {1000, ""},
      {1296, "beyond the data: 1-1000 MHz"},
      {std::numeric_limits<float>::quiet_NaN(), "beyond the data: 1-1000 MHz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mhz);
    EXPECT_EQ(beyond_the_data(*fit, c.mhz), c.text);
    EXPECT_EQ(within_published_range(*fit, c.mhz), c.text.empty());
  }
  // The ends as plain numbers, a fraction kept as short as it reads back.
  const LossFit fractional{0.1f, 0.001f, 3.58f, 4500};
  EXPECT_EQ(beyond_the_data(fractional, 1), "beyond the data: 3.58-4500 MHz");
}

// Where the two-term solution would make a coefficient negative, the better one-term fit
// is taken; with one frequency, the square-root term.
TEST(Attenuation, FitKeepsBothCoefficientsAtLeastZero) {
  struct Case {
    const char* what;
    std::vector<LossPoint> points;
    float k1;
    float k2;
  };
  const Case cases[] = {
      // -0.5 sqrt(f) + 0.1 f: the linear term alone, sum f a / sum f^2.
      {"negative k1", {{100, 5}, {400, 30}, {900, 75}}, 0, static_cast<float>(80000.0 / 980000.0)},
      // 2 sqrt(f) - 0.01 f: the square-root term alone, sum sqrt(f) a / sum f.
      {"negative k2", {{100, 19}, {400, 36}, {900, 51}}, static_cast<float>(2440.0 / 1400.0), 0},
      {"one point", {{100, 5}}, 0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<LossFit> fit = fit_matched_loss(c.points);
    ASSERT_TRUE(fit.has_value());
    EXPECT_SAME_SINGLE(fit->k1, c.k1);
    EXPECT_SAME_SINGLE(fit->k2, c.k2);
  }
  EXPECT_FALSE(fit_matched_loss({}).has_value());
}

TEST(Attenuation, NoLossAtOrBelowZeroFrequency) {
  const LossFit fit{0.2f, 0.002f, 1, 1000};
  for (float mhz : {0.0f, -0.0f, -10.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(mhz);
    EXPECT_SAME_SINGLE(matched_loss_db_per_100ft(fit, mhz), 0.0f);
  }
}

}  // namespace
}  // namespace durvo
