#include "project/dproj_reader.h"

#include <gtest/gtest.h>

#include "platform/mem_file_system.h"
#include "project/msbuild_condition.h"

namespace tarnwick {
namespace {

using Strings = std::vector<std::string>;

// The shape the Delphi IDE writes: a Base configuration, Debug (Cfg_1)
// and Release (Cfg_2) inheriting from it, each also per platform.
constexpr const char* kProject =
    R"xml(<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
    <PropertyGroup>
        <ProjectGuid>{6B0C4C7E-0000-4000-8000-000000000001}</ProjectGuid>
        <MainSource>App.dpr</MainSource>
        <Base>True</Base>
        <Config Condition="'$(Config)'==''">Debug</Config>
        <Platform Condition="'$(Platform)'==''">Win32</Platform>
        <TargetedPlatforms>3</TargetedPlatforms>
    </PropertyGroup>
    <PropertyGroup Condition="'$(Config)'=='Base' or '$(Base)'!=''">
        <Base>true</Base>
    </PropertyGroup>
    <PropertyGroup Condition="('$(Platform)'=='Win64' and '$(Base)'=='true') or '$(Base_Win64)'!=''">
        <Base_Win64>true</Base_Win64>
        <CfgParent>Base</CfgParent>
        <Base>true</Base>
    </PropertyGroup>
    <PropertyGroup Condition="'$(Config)'=='Debug' or '$(Cfg_1)'!=''">
        <Cfg_1>true</Cfg_1>
        <CfgParent>Base</CfgParent>
        <Base>true</Base>
    </PropertyGroup>
    <PropertyGroup Condition="'$(Config)'=='Release' or '$(Cfg_2)'!=''">
        <Cfg_2>true</Cfg_2>
        <CfgParent>Base</CfgParent>
        <Base>true</Base>
    </PropertyGroup>
    <PropertyGroup Condition="'$(Base)'!=''">
        <DCC_Namespace>System;Xml;$(DCC_Namespace)</DCC_Namespace>
        <DCC_UnitSearchPath>lib;$(DCC_UnitSearchPath)</DCC_UnitSearchPath>
        <DCC_DcuOutput>.\$(Platform)\$(Config)</DCC_DcuOutput>
    </PropertyGroup>
    <PropertyGroup Condition="'$(Base_Win64)'!=''">
        <DCC_Namespace>Winapi;$(DCC_Namespace)</DCC_Namespace>
        <DCC_UnitSearchPath>lib64;$(DCC_UnitSearchPath)</DCC_UnitSearchPath>
    </PropertyGroup>
    <PropertyGroup Condition="'$(Cfg_1)'!=''">
        <DCC_Define>DEBUG;$(DCC_Define)</DCC_Define>
        <DCC_IncludePath>inc\debug;$(DCC_IncludePath)</DCC_IncludePath>
    </PropertyGroup>
    <PropertyGroup Condition="'$(Cfg_2)'!=''">
        <DCC_Define>RELEASE;$(DCC_Define)</DCC_Define>
    </PropertyGroup>
    <ItemGroup>
        <DelphiCompile Include="$(MainSource)">
            <MainSource>MainSource</MainSource>
        </DelphiCompile>
        <BuildConfiguration Include="Release">
            <Key>Cfg_2</Key>
            <CfgParent>Base</CfgParent>
        </BuildConfiguration>
        <BuildConfiguration Include="Base">
            <Key>Base</Key>
        </BuildConfiguration>
        <BuildConfiguration Include="Debug">
            <Key>Cfg_1</Key>
            <CfgParent>Base</CfgParent>
        </BuildConfiguration>
    </ItemGroup>
    <ProjectExtensions>
        <Borland.Personality>Delphi.Personality.12</Borland.Personality>
        <BorlandProject>
            <Platforms>
                <Platform value="Win32">True</Platform>
                <Platform value="Win64">True</Platform>
            </Platforms>
        </BorlandProject>
    </ProjectExtensions>
    <Import Project="$(BDS)\Bin\CodeGear.Delphi.Targets" Condition="Exists('$(BDS)\Bin\CodeGear.Delphi.Targets')"/>
</Project>
)xml";

struct TDprojRead {
  TProjectReadStatus status;
  TProjectConfig config;
  std::string detail;
  std::string warnings;
};

TDprojRead Read(TMemFileSystem& fs, const std::string& config,
                const std::string& platform, bool main_file = true) {
  TDprojRead read;
  TProjectChoices choices;
  choices.config = config;
  choices.platform = platform;
  static const TMapEnvironment kNoVariables;
  choices.environment = &kNoVariables;
  TWarningSink sink = [&](const std::string& path, int line,
                          const std::string& text) {
    read.warnings += path + ":" + std::to_string(line) + ": " + text + "\n";
  };
  TFpcOptions options(fs, sink);
  read.status = ReadDelphiProject(fs, "Z:\\p\\App.dproj", choices, main_file,
                                  &options, &read.config, sink, &read.detail);
  options.Finish(&read.config);
  return read;
}

TEST(DprojReader, ConfigurationsAndPlatformsAsMsBuildEvaluatesThem) {
  struct Case {
    const char* label;
    std::string config, platform;
    Strings units, includes, defines, scopes;
  } cases[] = {
      {"the project's own defaults: Debug on Win32",
       "",
       "",
       {"Z:\\p\\lib"},
       {"Z:\\p\\inc\\debug", "Z:\\p\\lib"},
       {"DEBUG"},
       {"System", "Xml"}},
      {"Release on Win64 inherits Base and Base_Win64",
       "Release",
       "Win64",
       {"Z:\\p\\lib64", "Z:\\p\\lib"},
       {"Z:\\p\\lib64", "Z:\\p\\lib"},
       {"RELEASE"},
       {"Winapi", "System", "Xml"}},
      {"names ignore letter case",
       "debug",
       "WIN64",
       {"Z:\\p\\lib64", "Z:\\p\\lib"},
       {"Z:\\p\\inc\\debug", "Z:\\p\\lib64", "Z:\\p\\lib"},
       {"DEBUG"},
       {"Winapi", "System", "Xml"}},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    fs.AddFile("Z:\\p\\App.dproj", kProject);
    fs.AddFile("Z:\\p\\App.dpr", "program App; begin end.");
    TDprojRead read = Read(fs, c.config, c.platform);
    ASSERT_EQ(read.status, TProjectReadStatus::kRead) << c.label << read.detail;
    EXPECT_EQ(read.warnings, "") << c.label;
    EXPECT_EQ(read.config.main_source, "Z:\\p\\App.dpr") << c.label;
    EXPECT_EQ(read.config.unit_path, c.units) << c.label;
    EXPECT_EQ(read.config.include_path, c.includes) << c.label;
    Strings defines;
    for (const TSymbolChange& change : read.config.symbols)
      defines.push_back(change.name);
    EXPECT_EQ(defines, c.defines) << c.label;
    EXPECT_EQ(read.config.unit_scopes, c.scopes) << c.label;
    EXPECT_EQ(read.config.read_from, Strings{"/p/App.dproj"}) << c.label;
  }
}

TEST(DprojReader, WhatCannotBeFoundIsAWarningAndReadingGoesOn) {
  TMemFileSystem fs;
  fs.AddFile("Z:\\p\\App.dpr", "program App; begin end.");
  fs.AddFile(
      "Z:\\p\\App.dproj",
      "<Project>\n"
      "  <PropertyGroup>\n"
      "    <Lib>$(BDS)</Lib>\n"
      "    <DCC_UnitSearchPath>$(BDSLIB)\\$(Platform)\\release;"
      "$(Lib)\\lib;..\\shared</DCC_UnitSearchPath>\n"
      "    <DCC_Define>$(NAME.Replace('a','b'))</DCC_Define>\n"
      "    <Icon_MainIcon>$(BDS)\\delphi_PROJECTICON.ico</Icon_MainIcon>\n"
      "  </PropertyGroup>\n"
      "  <PropertyGroup Condition=\"'$(Config)'=='Debug' and\">\n"
      "    <DCC_Define>LOST</DCC_Define>\n"
      "  </PropertyGroup>\n"
      "  <ItemGroup><BuildConfiguration Include=\"Debug\"/>"
      "</ItemGroup>\n"
      "</Project>\n");
  TDprojRead read = Read(fs, "Ship", "Win64");
  ASSERT_EQ(read.status, TProjectReadStatus::kRead) << read.detail;
  // Only the properties read here are told about, with what their values
  // are made of ($(Lib)); the icon's $(BDS) is not.
  EXPECT_EQ(read.warnings,
            "/p/App.dproj:8: condition cannot be evaluated, taken as false: "
            "'$(Config)'=='Debug' and (the condition ends too soon)\n"
            "/p/App.dproj:4: unknown macro $(BDSLIB)\n"
            "/p/App.dproj:3: unknown macro $(BDS)\n"
            "/p/App.dproj:5: property functions are not evaluated: "
            "$(NAME.Replace('a','b'))\n"
            "/p/App.dproj:1: configuration \"Ship\" not found (the project "
            "has Debug)\n");
  EXPECT_EQ(read.config.unit_path,
            (Strings{"Z:\\Win64\\release", "Z:\\lib", "Z:\\shared"}));
  EXPECT_TRUE(read.config.symbols.empty());
}

TEST(DprojReader, BadFilesAndMissingMainSources) {
  struct Case {
    const char* label;
    const char* text;
    bool dpr;
    TProjectReadStatus status;
    std::string detail;
  } cases[] = {
      {"not well formed", "<Project>\n<PropertyGroup>\n</Project>\n", true,
       TProjectReadStatus::kMalformed,
       "/p/App.dproj:3: not well-formed XML: Start-end tags mismatch"},
      {"not MSBuild", "<?xml version=\"1.0\"?>\n<CONFIG/>\n", true,
       TProjectReadStatus::kMalformed,
       "/p/App.dproj:2: not an MSBuild project (no <Project> element)"},
      {"a document type's entities are never expanded",
       "<!DOCTYPE p [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n"
       "<Project><PropertyGroup><DCC_Define>&e;</DCC_Define>"
       "</PropertyGroup></Project>",
       true, TProjectReadStatus::kRead, ""},
      {"MainSource missing",
       "<Project><PropertyGroup><MainSource>Gone.dpr</MainSource>"
       "</PropertyGroup></Project>",
       true, TProjectReadStatus::kNoMainSource, "/p/Gone.dpr"},
      {"no MainSource: the program named as the project", "<Project/>", false,
       TProjectReadStatus::kNoMainSource, "/p/App.dpr"},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    fs.AddFile("Z:\\p\\App.dproj", c.text);
    if (c.dpr) fs.AddFile("Z:\\p\\App.dpr", "program App; begin end.");
    TDprojRead read = Read(fs, "", "");
    EXPECT_EQ(read.status, c.status) << c.label;
    EXPECT_EQ(read.detail, c.detail) << c.label;
    if (c.status == TProjectReadStatus::kRead) {
      // "&e;" stays text: a define that is no identifier.
      EXPECT_TRUE(read.config.symbols.empty()) << c.label;
    }
  }
}

TEST(MsBuildCondition, EvaluatesAsMsBuildDoes) {
  struct Case {
    const char* condition;
    bool ok;
    bool value;
  } cases[] = {
      {"", true, true},
      {"'$(Config)'=='Release'", true, true},
      {" '$(Config)' == 'release' ", true, true},
      {"'$(Config)'!='Release'", true, false},
      {"'$(Unset)'==''", true, true},
      {"'$(Config)|$(Platform)'=='Release|Win64'", true, true},
      {"$(Config)==Release", true, true},
      {"'$(Flag)'", true, true},
      {"!('$(Config)'=='Debug') AND ('$(Platform)'=='Win64' OR false)", true,
       true},
      {"'$(Config)'=='Debug' or '$(Platform)'=='Win64' and false", true, false},
      {"'10' > '9'", true, true},
      {"'1.0' == '1'", true, true},
      {"Exists('App.dpr') and !Exists('nosuch')", true, true},
      {"HasTrailingSlash('$(Dir)')", true, true},
      {"'a' < 'b'", false, false},
      {"'open", false, false},
      {"('x'=='x'", false, false},
      {"'Release'", false, false},
      {"Frobnicate('x')", false, false},
      {"'x'=='x' junk", false, false},
  };
  TMsBuildScope scope;
  scope.property = [](const std::string& name) -> std::optional<std::string> {
    if (name == "Config") return "Release";
    if (name == "Platform") return "Win64";
    if (name == "Flag") return "true";
    if (name == "Dir") return "lib\\";
    return std::nullopt;
  };
  scope.exists = [](const std::string& path) { return path == "App.dpr"; };
  for (const Case& c : cases) {
    bool value = !c.value;
    std::string error;
    EXPECT_EQ(EvaluateMsBuildCondition(c.condition, scope, &value, &error),
              c.ok)
        << c.condition << ": " << error;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.condition;
    } else {
      EXPECT_NE(error, "") << c.condition;
    }
  }
  // Nesting beyond any project's is refused, not followed down the stack.
  bool value;
  std::string error;
  EXPECT_FALSE(EvaluateMsBuildCondition(std::string(100000, '('), scope, &value,
                                        &error));
  EXPECT_FALSE(EvaluateMsBuildCondition(std::string(100000, '!') + "true",
                                        scope, &value, &error));
}

}  // namespace
}  // namespace tarnwick
