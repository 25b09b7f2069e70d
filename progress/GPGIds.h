/*
 * Holds one program-wide table of text identifiers, read without creating an object. The strings
 * are inline and not const, so every source file shares the same ones and a value assigned at
 * start-up is what later reads see. A std::string copied out before such an assignment keeps the
 * old text.
 */
#pragma once

#include <string>

// Identifiers of the social service's achievements and leaderboards. The values belong to the deployment;
// these defaults are the names themselves, which the local social service takes as they are. Nothing
// in the game reports them yet.
struct GPGIds {
    // Nothing ties a member to its text: both are written by hand, so renaming one leaves the
    // other as it was.
    inline static std::string achievement_first_time = "achievement_first_time";
    inline static std::string achievement_veni_vidi_vici = "achievement_veni_vidi_vici";
    inline static std::string achievement_keep_calm_and_eat_cupcakes =
        "achievement_keep_calm_and_eat_cupcakes";
    inline static std::string achievement_oh_my_nessa_lalalala_nessa =
        "achievement_oh_my_nessa_lalalala_nessa";
    inline static std::string achievement_its_a_small_jump_for_rufus =
        "achievement_its_a_small_jump_for_rufus";
    inline static std::string achievement_some_people_call_me_fitch = "achievement_some_people_call_me_fitch";
    // The count is only part of the name and text. No threshold is stored as a number here, so
    // code that decides when one is reached needs its own figure.
    inline static std::string achievement_25_perfects = "achievement_25_perfects";
    inline static std::string achievement_50_perfects = "achievement_50_perfects";
    inline static std::string achievement_100_perfects = "achievement_100_perfects";
    inline static std::string achievement_500_perfects = "achievement_500_perfects";
    inline static std::string achievement_1000_perfects = "achievement_1000_perfects";
    // Grinds and jumps share the steps 50, 500, 1000 and 5000. Perfects use 25, 50, 100, 500 and
    // 1000, and cupcakes 100, 1000, 5000 and 10000, so one list of steps cannot serve all four
    // groups.
    inline static std::string achievement_50_grinds = "achievement_50_grinds";
    inline static std::string achievement_500_grinds = "achievement_500_grinds";
    inline static std::string achievement_1000_grinds = "achievement_1000_grinds";
    inline static std::string achievement_5000_grinds = "achievement_5000_grinds";
    inline static std::string achievement_50_jumps = "achievement_50_jumps";
    inline static std::string achievement_500_jumps = "achievement_500_jumps";
    inline static std::string achievement_1000_jumps = "achievement_1000_jumps";
    inline static std::string achievement_5000_jumps = "achievement_5000_jumps";
    inline static std::string achievement_100_cupcakes = "achievement_100_cupcakes";
    inline static std::string achievement_1000_cupcakes = "achievement_1000_cupcakes";
    inline static std::string achievement_5000_cupcakes = "achievement_5000_cupcakes";
    inline static std::string achievement_10000_cupcakes = "achievement_10000_cupcakes";
    // These four carry no count, so their order cannot be worked out from the text.
    inline static std::string achievement_first_lottery = "achievement_first_lottery";
    inline static std::string achievement_lottery_again = "achievement_lottery_again";
    inline static std::string achievement_lottery_still = "achievement_lottery_still";
    inline static std::string achievement_lottery_is_an_obsession = "achievement_lottery_is_an_obsession";
    inline static std::string achievement_nice_hat = "achievement_nice_hat";
    inline static std::string achievement_nice_board = "achievement_nice_board";

    // Numbering restarts at 1 in each group: 15 city, 5 park, 10 school and 5 adventureland
    // boards, 35 in all. Counted through in this order, the groups after the first begin at 16, 21
    // and 31, the same numbers as the world starts in kModeOfferLevels.
    inline static std::string leaderboard_city_1 = "leaderboard_city_1";
    inline static std::string leaderboard_city_2 = "leaderboard_city_2";
    inline static std::string leaderboard_city_3 = "leaderboard_city_3";
    inline static std::string leaderboard_city_4 = "leaderboard_city_4";
    inline static std::string leaderboard_city_5 = "leaderboard_city_5";
    inline static std::string leaderboard_city_6 = "leaderboard_city_6";
    inline static std::string leaderboard_city_7 = "leaderboard_city_7";
    inline static std::string leaderboard_city_8 = "leaderboard_city_8";
    inline static std::string leaderboard_city_9 = "leaderboard_city_9";
    inline static std::string leaderboard_city_10 = "leaderboard_city_10";
    inline static std::string leaderboard_city_11 = "leaderboard_city_11";
    inline static std::string leaderboard_city_12 = "leaderboard_city_12";
    inline static std::string leaderboard_city_13 = "leaderboard_city_13";
    inline static std::string leaderboard_city_14 = "leaderboard_city_14";
    inline static std::string leaderboard_city_15 = "leaderboard_city_15";
    // The number is the place within the group, not in the whole list: the 18th board is
    // leaderboard_park_3.
    inline static std::string leaderboard_park_1 = "leaderboard_park_1";
    inline static std::string leaderboard_park_2 = "leaderboard_park_2";
    inline static std::string leaderboard_park_3 = "leaderboard_park_3";
    inline static std::string leaderboard_park_4 = "leaderboard_park_4";
    inline static std::string leaderboard_park_5 = "leaderboard_park_5";
    // Numbers are not padded with zeros, so sorting the texts puts leaderboard_school_10 before
    // leaderboard_school_2.
    inline static std::string leaderboard_school_1 = "leaderboard_school_1";
    inline static std::string leaderboard_school_2 = "leaderboard_school_2";
    inline static std::string leaderboard_school_3 = "leaderboard_school_3";
    inline static std::string leaderboard_school_4 = "leaderboard_school_4";
    inline static std::string leaderboard_school_5 = "leaderboard_school_5";
    inline static std::string leaderboard_school_6 = "leaderboard_school_6";
    inline static std::string leaderboard_school_7 = "leaderboard_school_7";
    inline static std::string leaderboard_school_8 = "leaderboard_school_8";
    inline static std::string leaderboard_school_9 = "leaderboard_school_9";
    inline static std::string leaderboard_school_10 = "leaderboard_school_10";
    // Thirty boards come before this group. Adding one to an earlier group would shift these
    // positions but not their texts, so code that counts positions would need changing while code
    // that uses the members would not.
    inline static std::string leaderboard_adventureland_1 = "leaderboard_adventureland_1";
    inline static std::string leaderboard_adventureland_2 = "leaderboard_adventureland_2";
    inline static std::string leaderboard_adventureland_3 = "leaderboard_adventureland_3";
    inline static std::string leaderboard_adventureland_4 = "leaderboard_adventureland_4";
    inline static std::string leaderboard_adventureland_5 = "leaderboard_adventureland_5";
};
